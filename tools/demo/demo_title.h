#pragma once
// The demo's title, made of pictures over its own map: a drawn background, the game's name and the
// entries "New game", "Continue" and "Quit" as text pictures, and a highlight that the player
// moves with the up and down keys and picks with the decide key. "Continue" loads the save the
// menu wrote and is greyed while there is none; "New game" sends the player to the field.

#include "data/common_events.h"

#include <filesystem>

// The normal variable that holds the pick: 0 while the title shows, then 1 (new game), 2
// (continue) or 3 (quit).
constexpr int32_t DemoTitleChoiceVariable = 2000010;
// 1 while a save exists for "Continue".
constexpr int32_t DemoTitleSaveVariable = 2000013;

// Where the title's pictures stand on the 640 x 480 screen, and their colours, for the tests.
struct DemoTitleLayout {
    static constexpr int EntryX = 256, EntryY[3] = {260, 310, 360};
    static constexpr int EntryWidth = 128, EntryHeight = 32;
    static constexpr const char* EntryText[3] = {"New game", "Continue", "Quit"};
    static constexpr int NameX = 180, NameY = 110;
    static constexpr const char* Name = "Zeft Demo";
    static constexpr uint8_t Background[3] = {24, 32, 72};
    // Entries are written in text colour row 0; "Continue" without a save in row 3.
    static constexpr uint8_t EntryColour[3] = {255, 255, 255};
    static constexpr uint8_t GreyedColour[3] = {110, 110, 120};
    static constexpr int32_t GreyedColourRow = 3;
    // The highlight is a frame of this thickness around the picked entry.
    static constexpr int HighlightBorder = 4, HighlightMargin = 8;
    static constexpr uint8_t Highlight[3] = {240, 210, 60};
};

// "New game" fades the title's music out over these frames and waits these frames before it sends
// the player to the field.
constexpr int32_t DemoNewGameFadeFrames = 20;
constexpr int32_t DemoNewGameWaitFrames = 50;

// The slot of the demo's one save, as "Save/SaveData" numbers it.
constexpr int32_t DemoSaveSlot = 1;
constexpr const char* DemoSaveFile = "Save/SaveData01.sav";

// Writes Picture/TitleBack.png and Picture/TitleCursor.png below the data folder.
void WriteDemoTitleImages(const std::filesystem::path& dataFolder);

// The autorun common event that runs the title while the choice variable is 0.
CommonEvent DemoTitleEvent();
