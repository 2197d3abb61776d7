/*
 * Encodes an image to an RGB PNG in memory with libpng's simplified writer, dropping alpha first.
 * The writer runs twice: once with no buffer to learn the size, then into a vector of that size.
 */
#include "platform/image/png_encoder.h"

#include <png.h>

namespace platform {

namespace {

std::vector<uint8_t> RgbRows(const RgbaImage& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(image.pixels.size() / 4 * 3);
    // Keeps the first three bytes of every four pixel bytes.
    for (size_t offset = 0; offset + 3 < image.pixels.size(); offset += 4) {
        rgb.insert(rgb.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(offset),
                   image.pixels.begin() + static_cast<std::ptrdiff_t>(offset + 3));
    }
    return rgb;
}

} // namespace

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    const size_t expected =
        static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // The byte count must match exactly, since the writer reads width × height × 3 bytes of the
    // RGB copy.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        return {};
    }
    const std::vector<uint8_t> rgb = RgbRows(image);
    // libpng's simplified writer keeps its errors in the record, so no longjmp crosses our code;
    // it compresses at zlib's default level, which is level 6.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    // The second call stores the number of bytes written in size, and the vector is trimmed to it.
    bytes.resize(size);
    return bytes;
}

} // namespace platform
