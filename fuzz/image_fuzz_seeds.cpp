// zeft-image-fuzz-seeds DIR: writes the image files of the image fuzz target's seed corpus into
// DIR, one of each format, with and without alpha.

#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

void WriteImageSeeds(const std::filesystem::path& folder) {
    platform::RgbaImage image = writer::SolidImage(9, 7, 200, 100, 50);
    for (int x = 0; x < 9; ++x) {
        writer::SetPixel(image, x, x % 7, 0, 255, static_cast<uint8_t>(x * 20),
                         static_cast<uint8_t>(x * 28));
    }
    writer::WriteFileBytes(folder / "image_png_alpha", writer::WritePng(image, true));
    writer::WriteFileBytes(folder / "image_png", writer::WritePng(image, false));
    writer::WriteFileBytes(folder / "image_jpeg", writer::WriteJpeg(image));
    writer::WriteFileBytes(folder / "image_tiff_alpha", writer::WriteTiff(image, true));
    writer::WriteFileBytes(folder / "image_tiff", writer::WriteTiff(image, false));
    writer::WriteFileBytes(folder / "image_bmp", writer::WriteBmp(image));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-image-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        WriteImageSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-image-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
