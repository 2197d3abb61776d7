#pragma once
// A colour as draws take it.

#include <algorithm>
#include <cstdint>

namespace platform {

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Color&) const = default;
};

// Components outside 0..255 are clamped.
constexpr Color MakeScreenColor(int red, int green, int blue) {
    return {static_cast<uint8_t>(std::clamp(red, 0, 255)),
            static_cast<uint8_t>(std::clamp(green, 0, 255)),
            static_cast<uint8_t>(std::clamp(blue, 0, 255))};
}

} // namespace platform
