#pragma once
// The window's size in percent of the game screen and the screen mode, as the game's events read
// and set them.

#include <cstdint>

// Screen modes: a window at some scale, a maximised borderless window, full screen.
constexpr int32_t ScreenModeWindow = 0;
constexpr int32_t ScreenModeMaximized = 1;
constexpr int32_t ScreenModeFullScreen = 2;

// The window's horizontal scale in percent, truncated.
int32_t WindowSizePercent();
// Restores a maximised window and scales it to the percent, at least 25 and no larger than what
// a full-screen window may fill.
void SetWindowSizePercent(int32_t percent);

int32_t ScreenMode();
// Any number other than the three modes changes nothing.
void SetScreenMode(int32_t mode);
