/*
 * Computes the centred rectangle that has the screen's aspect and is as large as the window
 * allows.
 */
#include "platform/window/letterbox.h"

#include <cstdint>

namespace platform {

PixelRect LetterboxRect(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return {};
    }
    PixelRect rect;
    // Compare the aspects by cross-multiplying, so that an exact fit stays exact.
    const int64_t widthLimited = int64_t{windowWidth} * screenHeight;
    const int64_t heightLimited = int64_t{windowHeight} * screenWidth;
    // With a 640x480 screen in a 1920x1080 window, 921600 exceeds 691200, so the height limits:
    // width = 691200/480 = 1440, height = 1080, and x = (1920-1440)/2 = 240.
    if (widthLimited <= heightLimited) {
        rect.width = windowWidth;
        rect.height = static_cast<int>(widthLimited / screenWidth);
    } else {
        rect.width = static_cast<int>(heightLimited / screenHeight);
        rect.height = windowHeight;
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

} // namespace platform
