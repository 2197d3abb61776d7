#pragma once
// Game-screen pixels in an SDL window, through the window's size now and the letterbox.

#include "platform/input/input.h"

struct SDL_Window;

namespace platform {

// The window point on which the game-screen pixel's centre lies (ScreenPointToWindow with the
// window's current size and drawable size).
ScreenPoint ScreenPointInSdlWindow(SDL_Window* window, int x, int y, int screenWidth,
                                   int screenHeight);

} // namespace platform
