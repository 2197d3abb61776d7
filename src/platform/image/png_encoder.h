#pragma once
// PNG encoding of read-back pixels, for the player's screenshots.

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <vector>

namespace platform {

// The image as an 8-bit RGB PNG file (its alpha dropped), compressed at zlib's level 6. Empty when
// the image is empty or encoding fails.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

} // namespace platform
