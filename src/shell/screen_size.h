#pragma once
// The game screen's size, tile size and frame step that start-up takes from Game.dat.

#include <cstdint>

struct ScreenSize {
    int32_t width = 640;
    int32_t height = 480;
    // 2 when the game's screen is 320 x 240: everything is drawn doubled.
    int32_t windowScale = 1;
};

// width and height are the game's (Game.dat shorts 16 and 17). With snap the size becomes the
// nearest of the eleven standard sizes (the first of equally near ones). A 320 x 240 screen is
// doubled.
ScreenSize ChooseScreenSize(int32_t width, int32_t height, bool snap);

// The tile size of Game.dat when it is 48, 40, 32 or 16; otherwise current stays.
int32_t ChooseTileSize(int32_t settingByte, int32_t current);

// 60 divided by the frame rate, the rate taken as at least 1; at least 1.
int32_t FrameStepFor(int32_t frameRate);
