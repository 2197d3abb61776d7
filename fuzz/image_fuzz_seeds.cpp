// zeft-image-fuzz-seeds DIR [--wrapper]: writes the image files of the image fuzz target's seed
// corpus into DIR, one of each format, with and without alpha. With --wrapper they are written for
// the wrapper target instead: each file behind the byte that picks its format's decoder, and one
// input each for the size limit, the cells, the blur weights, the TIFF samples and the CMYK inks.

#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

// The wrapper target's first byte: what the rest of the input feeds.
enum WrapperKind : uint8_t {
    SizeLimitKind = 0,
    CellsKind = 1,
    PngKind = 2,
    JpegKind = 3,
    TiffKind = 4,
    BmpKind = 5,
    BlurKind = 6,
    TiffSamplesKind = 7,
    CmykKind = 8,
};

// With a kind (the wrapper target's seeds) the file goes behind it.
void WriteSeed(const std::filesystem::path& file, int kind, std::vector<uint8_t> bytes) {
    if (kind >= 0) {
        bytes.insert(bytes.begin(), static_cast<uint8_t>(kind));
    }
    writer::WriteFileBytes(file, bytes);
}

// Little-endian values of the given width, one after the other.
std::vector<uint8_t> LittleEndian(std::initializer_list<int64_t> values, size_t width) {
    std::vector<uint8_t> bytes;
    for (const int64_t value : values) {
        for (size_t i = 0; i < width; ++i) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
        }
    }
    return bytes;
}

void WriteWrapperSeeds(const std::filesystem::path& folder) {
    WriteSeed(folder / "size_limit", SizeLimitKind, LittleEndian({16384, 4096}, 8));
    WriteSeed(folder / "cells", CellsKind, LittleEndian({96, 128, 3, 4}, 2));
    WriteSeed(folder / "blur", BlurKind, LittleEndian({8, 150}, 4));
    // A 2 x 2 grey image with alpha, 8 bits a sample; the inks of two pixels, as Adobe writes them.
    WriteSeed(folder / "tiff_samples", TiffSamplesKind,
              {2, 2, 0, 0, 0, 10, 255, 20, 128, 30, 0, 40, 64});
    WriteSeed(folder / "cmyk", CmykKind, {1, 0, 0, 0, 0, 255, 128, 64, 32});
}

void WriteImageSeeds(const std::filesystem::path& folder, bool wrapper) {
    auto kind = [wrapper](WrapperKind value) { return wrapper ? static_cast<int>(value) : -1; };
    platform::RgbaImage image = writer::SolidImage(9, 7, 200, 100, 50);
    for (int x = 0; x < 9; ++x) {
        writer::SetPixel(image, x, x % 7, 0, 255, static_cast<uint8_t>(x * 20),
                         static_cast<uint8_t>(x * 28));
    }
    WriteSeed(folder / "image_png_alpha", kind(PngKind), writer::WritePng(image, true));
    WriteSeed(folder / "image_png", kind(PngKind), writer::WritePng(image, false));
    WriteSeed(folder / "image_jpeg", kind(JpegKind), writer::WriteJpeg(image));
    WriteSeed(folder / "image_tiff_alpha", kind(TiffKind), writer::WriteTiff(image, true));
    WriteSeed(folder / "image_tiff", kind(TiffKind), writer::WriteTiff(image, false));
    WriteSeed(folder / "image_bmp", kind(BmpKind), writer::WriteBmp(image));
    if (wrapper) {
        WriteWrapperSeeds(folder);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool wrapper = argc == 3 && std::string_view(argv[2]) == "--wrapper";
    if (argc != 2 && !wrapper) {
        std::fprintf(stderr, "usage: zeft-image-fuzz-seeds DIR [--wrapper]\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        WriteImageSeeds(argv[1], wrapper);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-image-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
