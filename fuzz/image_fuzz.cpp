// libFuzzer target: outside bytes through the image decoders, as image files from a game folder
// reach them. A decoded image must hold exactly its pixels and stay within the size limits. Our own
// code around the decoders has a target of its own, image_wrapper_fuzz.

#include "platform/image/image_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = platform::DecodeImage(std::span<const uint8_t>(data, size));
    if (decoded) {
        const platform::RgbaImage& image = decoded->pixels;
        if (!platform::ImageSizeAllowed(image.width, image.height) ||
            image.pixels.size() !=
                static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
            std::abort();
        }
    }
    return 0;
}
