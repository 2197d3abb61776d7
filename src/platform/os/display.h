#pragma once
// The displays of the desktop, as start-up asks about them before the window exists.

#include <optional>

namespace platform {

struct DisplayInfo {
    // The display's area on the desktop, in pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Colour depth of the desktop on this display, counted as CountedBitsPerPixel says.
    int bitsPerPixel = 0;
};

// The number of displays; 0 when there is no display.
int CountDisplays();

// Display 0 is the primary one. Empty for an index out of range or without a display.
std::optional<DisplayInfo> GetDisplayInfo(int index);

// The area a window may fill on the display: its size less the desktop's panels. Empty for an
// index out of range or without a display.
struct UsableArea {
    int width = 0;
    int height = 0;
};
std::optional<UsableArea> GetUsableDisplayArea(int index);

// The display under the mouse cursor, or the nearest one to it; 0 when that cannot be told.
int DisplayUnderMouseCursor();

// A desktop of 4 bytes per pixel counts as 32-bit, although its colour bits may be only 24;
// otherwise the colour bits count.
int CountedBitsPerPixel(int bitsPerPixel, int bytesPerPixel);

} // namespace platform
