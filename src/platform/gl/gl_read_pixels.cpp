#include "platform/gl/gl_read_pixels.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace platform {

RgbaImage ReadBoundFramebuffer(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    image.pixels.resize(rowBytes * static_cast<size_t>(height));
    std::vector<uint8_t> bottomUp(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        const auto from = bottomUp.begin() + static_cast<ptrdiff_t>(rowBytes * (height - 1 - row));
        std::copy_n(from, rowBytes, image.pixels.begin() + static_cast<ptrdiff_t>(rowBytes * row));
    }
    return image;
}

} // namespace platform
