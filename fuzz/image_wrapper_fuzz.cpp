// libFuzzer target: our own logic around the image decoders, which the whole-file image target
// barely reaches because the format libraries themselves are not instrumented. The first byte
// picks what the rest feeds: the size limit, the cutting of sheets into cells, one format's
// decoder called directly (its header checks and colour conversion into RGBA, skipping the magic
// bytes), the blur weights of the image filters, the conversion of TIFF samples with alpha, or the
// conversion of CMYK inks. Each checks the promise its header makes.

#include "platform/image/image_cells.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_filter.h"
#include "platform/image/image_format_decoders.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace {

// Reads fixed-size values from the front of the input; zero once it runs out.
class InputCursor {
public:
    explicit InputCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    template <typename T> T Take() {
        T value{};
        const size_t size = std::min(sizeof(T), bytes_.size());
        std::memcpy(&value, bytes_.data(), size);
        bytes_ = bytes_.subspan(size);
        return value;
    }
    std::span<const uint8_t> Rest() const { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
};

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckSizeLimit(InputCursor& input) {
    const auto width = input.Take<int64_t>();
    const auto height = input.Take<int64_t>();
    if (platform::ImageSizeAllowed(width, height)) {
        Require(width > 0 && height > 0);
        Require(width <= platform::MaxImageSide && height <= platform::MaxImageSide);
        Require(width * height <= platform::MaxImagePixels);
    }
}

// Cells lie inside the image, all of one size, row by row, and there are columns x rows of them
// or none.
void CheckCells(InputCursor& input) {
    const int width = input.Take<int16_t>();
    const int height = input.Take<int16_t>();
    // Counts below 512 keep the lists small while crossing every size relation.
    const int columns = input.Take<int16_t>() % 512;
    const int rows = input.Take<int16_t>() % 512;
    const auto cells = platform::DivideIntoCells(width, height, columns, rows);
    if (cells.empty()) {
        return;
    }
    Require(columns > 0 && rows > 0);
    Require(cells.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows));
    const platform::PixelArea& first = cells.front();
    for (size_t i = 0; i < cells.size(); ++i) {
        const platform::PixelArea& cell = cells[i];
        Require(cell.width == first.width && cell.height == first.height && cell.width > 0 &&
                cell.height > 0);
        Require(cell.x == static_cast<int>(i % static_cast<size_t>(columns)) * cell.width);
        Require(cell.y == static_cast<int>(i / static_cast<size_t>(columns)) * cell.height);
        Require(cell.x + cell.width <= width && cell.y + cell.height <= height);
    }
}

void CheckDecoded(const std::optional<platform::DecodedImage>& decoded) {
    if (!decoded) {
        return;
    }
    const platform::RgbaImage& image = decoded->pixels;
    Require(platform::ImageSizeAllowed(image.width, image.height));
    Require(image.pixels.size() ==
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    if (!decoded->hasAlpha) {
        for (size_t i = 3; i < image.pixels.size(); i += 4) {
            Require(image.pixels[i] == 255);
        }
    }
}

// The taps weigh 1 in all, each used on both sides but the centre.
void CheckGaussianWeights(InputCursor& input) {
    platform::GaussianFilter filter;
    filter.width = input.Take<int32_t>();
    filter.strength = input.Take<int32_t>();
    const auto weights = platform::GaussianWeights(filter);
    if (weights.empty()) {
        return;
    }
    Require(weights.size() <= 33);
    double sum = weights.front();
    for (size_t i = 1; i < weights.size(); ++i) {
        Require(std::isfinite(weights[i]) && weights[i] >= 0);
        sum += 2.0 * weights[i];
    }
    Require(std::fabs(sum - 1.0) < 1e-3);
}

// A small TIFF layout from the first bytes, over the samples that follow.
void CheckTiffSamples(InputCursor& input) {
    platform::TiffSampleLayout layout;
    layout.width = input.Take<uint8_t>() % 17;
    layout.height = input.Take<uint8_t>() % 17;
    layout.bits = (input.Take<uint8_t>() & 1) != 0 ? 16 : 8;
    layout.colour = static_cast<platform::TiffColour>(input.Take<uint8_t>() % 3);
    layout.samples = layout.colour == platform::TiffColour::Cmyk ? 5 : 2;
    layout.associatedAlpha = (input.Take<uint8_t>() & 1) != 0;
    CheckDecoded(platform::ImageFromTiffSamples(input.Rest(), layout));
}

// Inks turn into opaque light.
void CheckCmykInks(InputCursor& input) {
    const bool inverted = (input.Take<uint8_t>() & 1) != 0;
    const std::span<const uint8_t> rest = input.Rest();
    std::vector<uint8_t> inks(rest.begin(), rest.end() - static_cast<ptrdiff_t>(rest.size() % 4));
    platform::CmykToRgba(inks, inverted);
    for (size_t i = 3; i < inks.size(); i += 4) {
        Require(inks[i] == 255);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputCursor input(std::span<const uint8_t>(data, size));
    switch (input.Take<uint8_t>() % 9) {
    case 0:
        CheckSizeLimit(input);
        break;
    case 1:
        CheckCells(input);
        break;
    case 2:
        CheckDecoded(platform::DecodePng(input.Rest()));
        break;
    case 3:
        CheckDecoded(platform::DecodeJpeg(input.Rest()));
        break;
    case 4:
        CheckDecoded(platform::DecodeTiff(input.Rest()));
        break;
    case 5:
        CheckDecoded(platform::DecodeBmp(input.Rest()));
        break;
    case 6:
        CheckGaussianWeights(input);
        break;
    case 7:
        CheckTiffSamples(input);
        break;
    default:
        CheckCmykInks(input);
        break;
    }
    return 0;
}
