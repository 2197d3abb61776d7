#pragma once
// The demo's title made of pictures: a background, a logo and two entries with a highlight that
// the player moves with the up and down keys and picks with the decide key. "Field" starts on the
// field, "Cave" in the cave; either way a cut-in banner slides in, fading in, and fades out a
// few seconds later while the player already walks.

#include "data/common_events.h"

#include <filesystem>

// The normal variable that holds the pick: 0 while the title shows, then 1 (field) or 2 (cave).
constexpr int32_t DemoTitleChoiceVariable = 2000010;

// Where the title's pictures stand on the 640 x 480 screen, and their colours, for the tests.
struct DemoTitleLayout {
    static constexpr int EntryX = 240, EntryY[2] = {260, 320}, EntryWidth = 160, EntryHeight = 32;
    static constexpr uint8_t Background[3] = {24, 32, 72};
    static constexpr uint8_t Entry[2][3] = {{70, 150, 90}, {150, 80, 70}};
    // The highlight is a frame of this thickness around the picked entry.
    static constexpr int HighlightBorder = 4, HighlightMargin = 8;
    static constexpr uint8_t Highlight[3] = {240, 210, 60};
    // The cut-in banner comes to rest here.
    static constexpr int CutInX = 160, CutInY = 192, CutInWidth = 320, CutInHeight = 96;
    static constexpr uint8_t CutIn[3] = {230, 120, 40};
};

// Writes Picture/TitleBack.png, Picture/TitleLogo.png, Picture/TitleField.png,
// Picture/TitleCave.png, Picture/TitleCursor.png and Picture/CutIn.png below the data folder.
void WriteDemoTitleImages(const std::filesystem::path& dataFolder);

// The autorun common event that runs the title while the choice variable is 0.
CommonEvent DemoTitleEvent();
