#pragma once
// Where the game screen lands in the window when it is scaled to fit with its aspect kept.

namespace platform {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest area of the screen's aspect that fits the window, centred; x and y count from the
// window's top-left corner. Empty when either size is not positive.
PixelRect LetterboxRect(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

} // namespace platform
