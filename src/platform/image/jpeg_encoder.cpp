/*
 * Encodes an RGBA image to JPEG with TurboJPEG, into a buffer the library allocates, which is
 * copied into a vector and then freed.
 */
#include "platform/image/jpeg_encoder.h"

#include <algorithm>
#include <memory>
#include <turbojpeg.h>

namespace platform {

namespace {

struct TjEncoderFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct TjBufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

} // namespace

std::vector<uint8_t> EncodeJpeg(const RgbaImage& image, int quality, ChromaSampling sampling) {
    // Negative sides count as 0, so the product cannot wrap before the check below.
    const size_t needed = static_cast<size_t>(std::max(image.width, 0)) *
                          static_cast<size_t>(std::max(image.height, 0)) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < needed) {
        return {};
    }
    const std::unique_ptr<void, TjEncoderFree> encoder(tjInitCompress());
    if (!encoder) {
        return {};
    }
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int result =
        tjCompress2(encoder.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGBA,
                    &output, &size, sampling == ChromaSampling::HalfWidth ? TJSAMP_422 : TJSAMP_444,
                    std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT);
    // Taken into ownership before the result is checked, so a buffer left by a failed call is
    // freed too.
    const std::unique_ptr<unsigned char, TjBufferFree> owned(output);
    if (result != 0 || output == nullptr) {
        return {};
    }
    return std::vector<uint8_t>(output, output + size);
}

} // namespace platform
