#pragma once
// Pixels read back from the GPU.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    // Four bytes per pixel (red, green, blue, alpha), rows from the top, no padding.
    std::vector<uint8_t> pixels;

    std::array<uint8_t, 4> At(int x, int y) const {
        const std::size_t offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) *
                                   4;
        return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
    }
};

} // namespace platform
