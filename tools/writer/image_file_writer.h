#pragma once
// Image files in memory, as the image decoders read them: PNG and JPEG through their libraries,
// TIFF (uncompressed, one strip) and BMP (24-bit, rows from the bottom) written by hand.

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <vector>

namespace writer {

// With alpha, the file keeps the alpha channel; without, only red, green and blue.
std::vector<uint8_t> WritePng(const platform::RgbaImage& image, bool alpha);
// Quality 100, no chroma subsampling; the file is lossy all the same.
std::vector<uint8_t> WriteJpeg(const platform::RgbaImage& image);
std::vector<uint8_t> WriteTiff(const platform::RgbaImage& image, bool alpha);
std::vector<uint8_t> WriteBmp(const platform::RgbaImage& image);

// An image of one colour.
platform::RgbaImage SolidImage(int width, int height, uint8_t red, uint8_t green, uint8_t blue,
                               uint8_t alpha = 255);
void SetPixel(platform::RgbaImage& image, int x, int y, uint8_t red, uint8_t green, uint8_t blue,
              uint8_t alpha = 255);

} // namespace writer
