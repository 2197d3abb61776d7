#pragma once
// JPEG encoding of read-back pixels, for screen captures that events save.

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <vector>

namespace platform {

// How the colour planes are sampled against the brightness plane.
enum class ChromaSampling {
    Full,      // every pixel keeps its colour (4:4:4)
    HalfWidth, // one colour sample per two pixels side by side (4:2:2, "2x1")
};

// The image (its alpha ignored) as a baseline JPEG file at the quality (1..100, clamped). Empty
// when the image is empty or encoding fails.
std::vector<uint8_t> EncodeJpeg(const RgbaImage& image, int quality, ChromaSampling sampling);

} // namespace platform
