#include "platform/image/image_format_decoders.h"

#include <cstring>
#include <memory>
#include <turbojpeg.h>

namespace platform {

namespace {

struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// An APP14 marker naming Adobe before the image data: Photoshop and the tools that follow it
// store CMYK inverted (0 = full ink) and say so with this marker.
bool HasAdobeMarker(std::span<const uint8_t> bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (marker == 0xDA || length < 2) {
            return false; // the scan begins: no more header markers
        }
        if (marker == 0xEE && at + 9 <= bytes.size() &&
            std::memcmp(bytes.data() + at + 4, "Adobe", 5) == 0) {
            return true;
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

void CmykToRgba(std::vector<uint8_t>& pixels, bool inverted) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const auto light = [inverted](uint8_t stored) {
            return static_cast<uint32_t>(inverted ? stored : 255 - stored);
        };
        const uint32_t white = light(pixels[i + 3]);
        for (size_t c = 0; c < 3; ++c) {
            pixels[i + c] = static_cast<uint8_t>((light(pixels[i + c]) * white + 127) / 255);
        }
        pixels[i + 3] = 255;
    }
}

// Warnings count as failures: a truncated file decodes with a warning and grey rows.
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes) {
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
    decoded.pixels.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Four-colour files decode to their inks, which are then turned into light.
    const bool inks = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    if (tjDecompress2(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      decoded.pixels.pixels.data(), width, 0, height, inks ? TJPF_CMYK : TJPF_RGBA,
                      TJFLAG_STOPONWARNING) != 0) {
        return std::nullopt;
    }
    if (inks) {
        CmykToRgba(decoded.pixels.pixels, HasAdobeMarker(bytes));
    }
    return decoded;
}

} // namespace platform
