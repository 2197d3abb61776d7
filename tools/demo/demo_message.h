#pragma once
// The demo's windows and its fortune teller. Messages show in a frame cut from the demo's window
// graphic (a window picture behind the text), with the key-wait arrow below them; the choice
// window draws the same graphic round its choices, with the choice cursor over the picked line.
// The fortune teller speaks a message with a variable in it and asks a two-way question whose
// answers set a variable.

#include "data/event_records.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Normal variable 1: the fortune teller's last answer, 1 for the first choice, 2 for the second.
constexpr int32_t DemoAnswerVariable = 2000001;

// The window graphic and where the message's frame stands on the 640 x 480 screen, for the tests.
struct DemoWindowLayout {
    // The graphic is 3 x 3 cells of this size: corners, edges and the middle.
    static constexpr int Cell = 8;
    static constexpr uint8_t Corner[3] = {240, 200, 80};
    static constexpr uint8_t Edge[3] = {200, 210, 240};
    static constexpr uint8_t Fill[3] = {24, 36, 96};
    // The message's frame; the text starts at (screen width / 40, screen height x 9.5 / 15).
    static constexpr int MessageX = 8, MessageY = 296, MessageWidth = 624, MessageHeight = 176;
    static constexpr int TextX = 16, TextY = 304;
    // The key-wait arrow: two frames of 16 x 16 stacked, drawn at (320 - 8, 480 x 14.2 / 15).
    static constexpr int ArrowSize = 16;
    static constexpr uint8_t Arrow[3] = {255, 230, 60};
    // The picture number the message frames use.
    static constexpr int32_t FramePicture = 900;
};

// Writes SystemFile/Window.png, SystemFile/ChoiceCursor.png and SystemFile/Arrow.png below the
// data folder.
void WriteDemoWindowImages(const std::filesystem::path& dataFolder);

// The window images of the System database (type 10): the message's key-wait arrow, the choice
// window's frame and the choice cursor, as file and frame count.
struct DemoWindowImage {
    const char* name;
    const char* file;
    int32_t frames;
};
constexpr DemoWindowImage DemoWindowImages[3] = {
    {"Message cursor", "SystemFile/Arrow.png", 2},
    {"Choice window", "SystemFile/Window.png", 1},
    {"Choice cursor", "SystemFile/ChoiceCursor.png", 1}};

// A message in its frame: the frame shows, the message waits for the player, the frame goes.
std::vector<EventCommand> DemoFramedMessage(const std::string& text, int8_t indent);
// The frame alone, for a message that choices follow; DemoCloseMessageFrame takes it away.
EventCommand DemoOpenMessageFrame(int8_t indent);
EventCommand DemoCloseMessageFrame(int8_t indent);

// The event with the given id, standing at (x, y) of its map; the player talks to it with the
// action key.
MapEventData DemoFortuneTeller(int32_t id, int32_t x, int32_t y);
