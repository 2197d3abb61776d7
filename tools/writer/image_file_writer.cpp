/*
 * Produces image files in memory from an RgbaImage, whose pixels are four bytes each (red, green,
 * blue, alpha) in rows from the top. PNG and JPEG are encoded by libpng's simplified API and
 * TurboJPEG. TIFF and BMP are assembled here with the little-endian Put16 and Put32 helpers.
 * SolidImage and SetPixel build test images in the same pixel layout.
 */
#include "writer/image_file_writer.h"

#include <memory>
#include <png.h>
#include <stdexcept>
#include <turbojpeg.h>

namespace writer {

namespace {

// Little-endian: the low byte goes first.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// Each TIFF directory entry is 12 bytes: tag, type (3 SHORT, 4 LONG), count and a 4-byte
// value-or-offset field.
void TiffEntry(std::vector<uint8_t>& out, uint16_t tag, uint16_t type, uint32_t count,
               uint32_t value) {
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    // A SHORT value sits in the first two bytes of the field.
    if (type == 3 && count == 1) {
        Put16(out, value);
        Put16(out, 0);
    } else {
        Put32(out, value);
    }
}

} // namespace

platform::RgbaImage SolidImage(int width, int height, uint8_t red, uint8_t green, uint8_t blue,
                               uint8_t alpha) {
    platform::RgbaImage image;
    image.width = width;
    image.height = height;
    // Pixels are appended in row-major order, four bytes each, so the vector ends with width ×
    // height × 4 bytes.
    for (int i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), {red, green, blue, alpha});
    }
    return image;
}

void SetPixel(platform::RgbaImage& image, int x, int y, uint8_t red, uint8_t green, uint8_t blue,
              uint8_t alpha) {
    // The caller must keep x and y inside the image, because the offset is used without a check.
    const size_t offset =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    image.pixels[offset] = red;
    image.pixels[offset + 1] = green;
    image.pixels[offset + 2] = blue;
    image.pixels[offset + 3] = alpha;
}

std::vector<uint8_t> WritePng(const platform::RgbaImage& image, bool alpha) {
    std::vector<uint8_t> rgb;
    const uint8_t* pixels = image.pixels.data();
    // Without alpha the pixels are repacked into three bytes each, and libpng reads from that copy
    // instead.
    if (!alpha) {
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            rgb.insert(rgb.end(), image.pixels.begin() + static_cast<ptrdiff_t>(i),
                       image.pixels.begin() + static_cast<ptrdiff_t>(i + 3));
        }
        pixels = rgb.data();
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call, given no buffer, only reports the needed size; the second call writes into a
    // buffer of that size.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr) == 0) {
        throw std::runtime_error("PNG writer: " + std::string(png.message));
    }
    std::vector<uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels, 0, nullptr) == 0) {
        throw std::runtime_error("PNG writer: " + std::string(png.message));
    }
    // Trims the buffer to the byte count the second call reports.
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> WriteJpeg(const platform::RgbaImage& image) {
    // The compressor handle is released by tjDestroy on every path, including the throw.
    const std::unique_ptr<void, int (*)(tjhandle)> compressor(tjInitCompress(), tjDestroy);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    // A pitch of 0 lets TurboJPEG derive the row length from the width; with a null output pointer
    // it allocates the buffer, which is released with tjFree.
    if (tjCompress2(compressor.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGBA,
                    &output, &size, TJSAMP_444, 100, 0) != 0) {
        throw std::runtime_error("JPEG writer failed");
    }
    std::vector<uint8_t> bytes(output, output + size);
    tjFree(output);
    return bytes;
}

std::vector<uint8_t> WriteTiff(const platform::RgbaImage& image, bool alpha) {
    const uint32_t samples = alpha ? 4 : 3;
    const uint32_t entries = alpha ? 11 : 10;
    const uint32_t ifdSize = 2 + entries * 12 + 4;
    const uint32_t bitsOffset = 8 + ifdSize;
    // Example: with alpha there are 11 entries, so the directory takes 138 bytes, bit depths start
    // at 146 and pixels at 154; without alpha the figures are 126, 134 and 140.
    const uint32_t pixelOffset = bitsOffset + samples * 2;
    const uint32_t pixelBytes =
        static_cast<uint32_t>(image.width) * static_cast<uint32_t>(image.height) * samples;

    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Put32(out, 8);
    Put16(out, entries);
    TiffEntry(out, 256, 4, 1, static_cast<uint32_t>(image.width));
    TiffEntry(out, 257, 4, 1, static_cast<uint32_t>(image.height));
    // Three or four SHORT depths do not fit in the 4-byte field, so it holds bitsOffset instead.
    TiffEntry(out, 258, 3, samples, bitsOffset);
    TiffEntry(out, 259, 3, 1, 1); // no compression
    TiffEntry(out, 262, 3, 1, 2); // RGB
    TiffEntry(out, 273, 4, 1, pixelOffset);
    TiffEntry(out, 277, 3, 1, samples);
    // One strip as tall as the image holds all the pixels.
    TiffEntry(out, 278, 4, 1, static_cast<uint32_t>(image.height));
    TiffEntry(out, 279, 4, 1, pixelBytes);
    TiffEntry(out, 284, 3, 1, 1); // samples of a pixel together
    if (alpha) {
        TiffEntry(out, 338, 3, 1, 2); // unassociated alpha
    }
    // Zero offset to a next directory: the file has only this one.
    Put32(out, 0);
    for (uint32_t i = 0; i < samples; ++i) {
        Put16(out, 8);
    }
    // Copies the first samples bytes of each RGBA pixel, so alpha is dropped when samples is 3.
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        out.insert(out.end(), image.pixels.begin() + static_cast<ptrdiff_t>(i),
                   image.pixels.begin() + static_cast<ptrdiff_t>(i + samples));
    }
    return out;
}

std::vector<uint8_t> WriteBmp(const platform::RgbaImage& image) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out = {'B', 'M'};
    // The 54 bytes are the 14-byte file header and the 40-byte info header, after which the pixels
    // begin.
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    Put32(out, static_cast<uint32_t>(image.height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    // Horizontal and vertical resolution in pixels per metre; the zeros after them leave the
    // palette counts empty.
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive height means rows are stored bottom first, so the loop starts at the last row.
    for (int row = image.height - 1; row >= 0; --row) {
        for (int column = 0; column < image.width; ++column) {
            const auto pixel = image.At(column, row);
            // BMP stores each pixel as blue, green, red.
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
        }
        out.resize(out.size() + (rowBytes - static_cast<uint32_t>(image.width) * 3), 0);
    }
    return out;
}

} // namespace writer
