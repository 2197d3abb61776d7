/*
 * Picks the start-up screen geometry. ChooseScreenSize can snap to the nearest standard size and
 * doubles 320 x 240. ChooseTileSize accepts only the listed tile sizes, and FrameStepFor turns a
 * frame rate into a step of at least 1.
 */
#include "shell/screen_size.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

struct StandardSize {
    int32_t width;
    int32_t height;
};

constexpr std::array<StandardSize, 11> kStandardSizes = {{{320, 240},
                                                          {640, 480},
                                                          {800, 600},
                                                          {848, 480},
                                                          {854, 480},
                                                          {960, 720},
                                                          {960, 540},
                                                          {1024, 768},
                                                          {1024, 576},
                                                          {1280, 960},
                                                          {1280, 720}}};

StandardSize NearestStandardSize(int32_t width, int32_t height) {
    StandardSize nearest = kStandardSizes[0];
    int32_t nearestDistance = -1;
    for (const StandardSize& size : kStandardSizes) {
        // The distance is the sum of the width and height differences. Example: 900 x 500 is 66
        // from 854 x 480, nearer than the 72 from 848 x 480, and 854 x 480 wins.
        const int32_t distance = std::abs(size.width - width) + std::abs(size.height - height);
        // The -1 start accepts the first entry; the strict comparison keeps the earlier of two
        // equal distances.
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearest = size;
            nearestDistance = distance;
        }
    }
    return nearest;
}

ScreenSize Scaled(int32_t width, int32_t height) {
    // Example: 320 x 240 becomes 640 x 480 with scale 2; every other size keeps scale 1.
    const int32_t scale = width == 320 && height == 240 ? 2 : 1;
    return ScreenSize{width * scale, height * scale, scale};
}

} // namespace

ScreenSize ChooseScreenSize(int32_t width, int32_t height, bool snap) {
    if (!snap) {
        return Scaled(width, height);
    }
    const StandardSize nearest = NearestStandardSize(width, height);
    return Scaled(nearest.width, nearest.height);
}

int32_t ChooseTileSize(int32_t settingByte, int32_t current) {
    switch (settingByte) {
    case 48:
    case 40:
    case 32:
    case 16:
        return settingByte;
    default:
        // Any other byte, 0 included, leaves the current tile size.
        return current;
    }
}

int32_t FrameStepFor(int32_t frameRate) {
    // Above 60 frames a second the quotient would be 0 and no timer would ever run down.
    return std::max(60 / std::max(frameRate, 1), 1);
}
