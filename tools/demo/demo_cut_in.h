#pragma once
// The demo's cut-in: the first time the player opens the field's door, a short movie plays in a
// box across the middle of the screen before the door leads on.

#include "data/event_records.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// Normal variable 17: 1 once the cut-in has played.
constexpr int32_t DemoCutInSeenVariable = 2000017;

// Where the movie's box stands on the 640 x 480 screen and what it shows, for the tests: each
// colour for a fifth of a second.
struct DemoCutInLayout {
    static constexpr int X = 160, Y = 192, Width = 320, Height = 96;
    static constexpr int FramesPerSecond = 25, FramesPerColour = 5;
    static constexpr std::array<std::array<uint8_t, 3>, 3> Colours = {
        {{230, 120, 40}, {240, 200, 60}, {230, 120, 40}}};
    // The game frames the box stays up.
    static constexpr int32_t ShownFrames = 50;
    static constexpr int32_t Picture = 20;
};

// Writes Movie/DoorOpen.ogv below the data folder.
void WriteDemoCutInMovie(const std::filesystem::path& dataFolder);

// The commands that play the cut-in the first time they run, and nothing afterwards.
std::vector<EventCommand> DemoDoorCutIn();
