#pragma once
// A colour as draws take it.

#include <cstdint>

namespace platform {

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Color&) const = default;
};

} // namespace platform
