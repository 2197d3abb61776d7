/*
 * Reports displays through SDL's video subsystem: their count, bounds, colour depth and usable
 * area, and which display the mouse is on. Each index check goes through CountDisplays, which
 * starts the subsystem and turns SDL's negative error count into 0. An index check against it
 * therefore also covers a failed start.
 */
#include "platform/os/display.h"

#include "platform/os/sdl_video.h"

#include <SDL.h>
#include <climits>

namespace platform {

namespace {

// Distance from a point to a rectangle, zero inside it.
long long DistanceSquared(const SDL_Rect& rect, int x, int y) {
    // The far edge is rect.x + rect.w - 1, the last pixel inside. Example: with x 0 and w 100, a
    // point at x 105 gives dx 6.
    const long long dx =
        x < rect.x ? rect.x - x : (x >= rect.x + rect.w ? x - (rect.x + rect.w - 1) : 0);
    const long long dy =
        y < rect.y ? rect.y - y : (y >= rect.y + rect.h ? y - (rect.y + rect.h - 1) : 0);
    return dx * dx + dy * dy;
}

} // namespace

// A 4-byte format counts as 32 bits even when SDL reports fewer, such as 24 for a format with an
// unused byte.
int CountedBitsPerPixel(int bitsPerPixel, int bytesPerPixel) {
    return bytesPerPixel == 4 ? 32 : bitsPerPixel;
}

int CountDisplays() {
    if (!EnsureVideoSubsystem()) {
        return 0;
    }
    const int count = SDL_GetNumVideoDisplays();
    return count < 0 ? 0 : count;
}

std::optional<DisplayInfo> GetDisplayInfo(int index) {
    if (index < 0 || index >= CountDisplays()) {
        return std::nullopt;
    }
    SDL_Rect bounds;
    SDL_DisplayMode mode;
    if (SDL_GetDisplayBounds(index, &bounds) != 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) {
        return std::nullopt;
    }
    DisplayInfo info;
    info.x = bounds.x;
    info.y = bounds.y;
    info.width = bounds.w;
    info.height = bounds.h;
    info.bitsPerPixel = CountedBitsPerPixel(static_cast<int>(SDL_BITSPERPIXEL(mode.format)),
                                            static_cast<int>(SDL_BYTESPERPIXEL(mode.format)));
    return info;
}

std::optional<UsableArea> GetUsableDisplayArea(int index) {
    if (index < 0 || index >= CountDisplays()) {
        return std::nullopt;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(index, &bounds) != 0) {
        return std::nullopt;
    }
    return UsableArea{bounds.w, bounds.h};
}

// Picks the display whose bounds lie nearest the global mouse position, at distance 0 when the
// mouse is inside. With no displays, or when every bounds query fails, the result is 0.
int DisplayUnderMouseCursor() {
    const int count = CountDisplays();
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    int nearest = 0;
    long long nearestDistance = LLONG_MAX;
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(index, &bounds) != 0) {
            continue;
        }
        const long long distance = DistanceSquared(bounds, x, y);
        // The strict comparison gives a tie to the lower index.
        if (distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace platform
