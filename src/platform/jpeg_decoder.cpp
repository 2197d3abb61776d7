/*
 * Decodes a JPEG held in memory into RGBA pixels with libjpeg-turbo, reading the header first so
 * the size can be checked with ImageSizeAllowed before any pixel buffer is made.
 */
#include "platform/image_format_decoders.h"

#include <memory>
#include <turbojpeg.h>

namespace platform {

namespace {

struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

} // namespace

// Warnings count as failures: a truncated file decodes with a warning and grey rows.
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes) {
    // The unique_ptr destroys the turbojpeg handle with tjDestroy on every return path.
    const std::unique_ptr<void, TjFree> decoder(tjInitDecompress());
    if (!decoder) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colourspace) != 0 ||
        !ImageSizeAllowed(width, height)) {
        return std::nullopt;
    }
    DecodedImage decoded;
    decoded.pixels.width = width;
    decoded.pixels.height = height;
    // Four bytes per pixel for TJPF_RGBA; the sides are multiplied as size_t so the product is not
    // computed in int.
    decoded.pixels.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // A pitch of 0 tells turbojpeg the rows are packed at width times four bytes.
    if (tjDecompress2(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      decoded.pixels.pixels.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_STOPONWARNING) != 0) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace platform
