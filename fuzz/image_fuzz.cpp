// libFuzzer target: outside bytes through the image decoders, as image files from a game folder
// reach them, and through our own code around the decoders (the decoders themselves are system
// libraries without instrumentation): the size check, the cells a sheet is cut into, and the
// conversions of CMYK and of TIFF samples with alpha. A decoded image must hold exactly its
// pixels and stay within the size limits; cells must lie inside the image.

#include "platform/image_cells.h"
#include "platform/image_decoder.h"
#include "platform/image_format_decoders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckImage(const platform::DecodedImage& decoded) {
    const platform::RgbaImage& image = decoded.pixels;
    Require(platform::ImageSizeAllowed(image.width, image.height) &&
            image.pixels.size() ==
                static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
}

// The first bytes chosen as numbers: a cell split of the decoded image, and a layout for the TIFF
// conversion over the bytes that follow.
void FuzzWrappers(std::span<const uint8_t> bytes, int width, int height) {
    if (bytes.size() < 8) {
        return;
    }
    const int columns = static_cast<int8_t>(bytes[0]);
    const int rows = static_cast<int8_t>(bytes[1]);
    for (const platform::PixelArea& cell :
         platform::DivideIntoCells(width, height, columns, rows)) {
        Require(cell.x >= 0 && cell.y >= 0 && cell.width > 0 && cell.height > 0 &&
                cell.x + cell.width <= width && cell.y + cell.height <= height);
    }
    platform::TiffSampleLayout layout;
    layout.width = bytes[2] % 17;
    layout.height = bytes[3] % 17;
    layout.bits = (bytes[4] & 1) != 0 ? 16 : 8;
    layout.colour = static_cast<platform::TiffColour>(bytes[5] % 3);
    layout.samples = layout.colour == platform::TiffColour::Cmyk ? 5 : 2;
    layout.associatedAlpha = (bytes[6] & 1) != 0;
    const std::span<const uint8_t> samples = bytes.subspan(8);
    if (const auto converted = platform::ImageFromTiffSamples(samples, layout)) {
        CheckImage(*converted);
    }
    std::vector<uint8_t> inks(samples.begin(), samples.end() - samples.size() % 4);
    platform::CmykToRgba(inks, (bytes[7] & 1) != 0);
    for (size_t i = 3; i < inks.size(); i += 4) {
        Require(inks[i] == 255);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto decoded = platform::DecodeImage(bytes);
    if (decoded) {
        CheckImage(*decoded);
    }
    FuzzWrappers(bytes, decoded ? decoded->pixels.width : 64,
                 decoded ? decoded->pixels.height : 48);
    return 0;
}
