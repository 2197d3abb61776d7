#pragma once
// Images decoded from the bytes of an image file: PNG, JPEG, TIFF and BMP, told apart by their
// first bytes. A damaged, truncated or oversized file gives no image; nothing is reported here, the
// caller reports in its own words.

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Larger images are refused before any pixel memory is allocated.
constexpr int MaxImageSide = 16384;
constexpr int64_t MaxImagePixels = int64_t{1} << 26;

bool ImageSizeAllowed(int64_t width, int64_t height);

struct DecodedImage {
    RgbaImage pixels;
    // The file has an alpha channel (or a transparent colour); without one every alpha is 255.
    bool hasAlpha = false;
};

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes);

} // namespace platform
