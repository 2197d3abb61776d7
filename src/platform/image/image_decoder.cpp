/*
 * Picks a decoder by comparing the file's first bytes with each format's magic in table order and
 * hands the whole span to the first match; a start that matches none gives no image.
 */
#include "platform/image/image_decoder.h"

#include "platform/image/image_format_decoders.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {

namespace {

struct ImageFormat {
    std::string_view magic;
    std::optional<DecodedImage> (*decode)(std::span<const uint8_t>);
};

using namespace std::string_view_literals;

const std::array ImageFormats = {
    ImageFormat{"\x89PNG\r\n\x1a\n"sv, DecodePng},
    ImageFormat{"\xff\xd8\xff"sv, DecodeJpeg},
    ImageFormat{"II*\0"sv, DecodeTiff},
    ImageFormat{"MM\0*"sv, DecodeTiff},
    ImageFormat{"BM"sv, DecodeBmp},
};

bool StartsWith(std::span<const uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
}

} // namespace

bool ImageSizeAllowed(int64_t width, int64_t height) {
    // Products are taken in 64 bits: 16384 × 4096 = 2^26 passes, while 16384 × 4097 fails although
    // both sides are within MaxImageSide.
    return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide &&
           width * height <= MaxImagePixels;
}

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes) {
    for (const ImageFormat& format : ImageFormats) {
        if (StartsWith(bytes, format.magic)) {
            return format.decode(bytes);
        }
    }
    return std::nullopt;
}

} // namespace platform
