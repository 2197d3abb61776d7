#pragma once
// The cursor lock: while the game runs in a window, the lock is on and the lock is available, the
// mouse cursor stays inside the game window's client area.

#include "platform/window/window.h"

#include <optional>

// The rectangle the cursor is confined to: from the client area's origin, the screen size times
// the window's scale factor (truncated). None releases the cursor: full screen, the lock off or
// not available.
std::optional<platform::ScreenRect> MouseClipRect(int windowModeFlag, int setting, int condition,
                                                  platform::PixelPoint origin, int screenWidth,
                                                  int screenHeight, double windowScale);

// setting -1 keeps the stored setting; any other value is clamped to 0..1 and stored. Then applies
// the lock to the main window, when there is one.
void ClipMouseCursor(int setting);
