/*
 * Decodes PNG bytes with libpng's simplified API. It reads the header, refuses sizes that
 * ImageSizeAllowed rejects, then finishes the read into a packed RGBA8 buffer.
 */
#include "platform/image_format_decoders.h"

#include <png.h>

namespace platform {

// libpng's simplified reader keeps its errors in the image record, so no longjmp crosses our code.
std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return std::nullopt;
    }
    if (!ImageSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    DecodedImage decoded;
    // Alpha is taken from the file's own format before the format is overwritten to ask for RGBA
    // output.
    decoded.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    decoded.pixels.width = static_cast<int>(image.width);
    decoded.pixels.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE uses the format just set, so the buffer holds four bytes per pixel.
    decoded.pixels.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng derive the packed stride from the width and format.
    if (png_image_finish_read(&image, nullptr, decoded.pixels.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

} // namespace platform
