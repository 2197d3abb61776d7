#pragma once
// One decoder per image format, each in its own file; DecodeImage picks one by the magic bytes.
// Each returns nothing for a file it cannot decode whole.

#include "platform/image/image_decoder.h"

#include <vector>

namespace platform {

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes);
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes);
std::optional<DecodedImage> DecodeTiff(std::span<const uint8_t> bytes);
std::optional<DecodedImage> DecodeBmp(std::span<const uint8_t> bytes);

// The conversions the decoders apply to what the libraries give, callable on their own.

// CMYK ink to light, in place: four bytes a pixel, C M Y K in, R G B A (opaque) out. Inverted ink
// (255 = none) is what files with an Adobe marker hold.
void CmykToRgba(std::vector<uint8_t>& pixels, bool inverted);

enum class TiffColour { Grey, GreyInverted, Cmyk };

// TIFF samples with one alpha sample after the colour, 8 or 16 bits each (16 in the machine's
// order), pixels side by side, rows one after another.
struct TiffSampleLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0; // 2 for grey, 5 for CMYK
    TiffColour colour = TiffColour::Grey;
    bool associatedAlpha = false; // colour stored multiplied by the alpha
};

// Nothing when the layout is not one of those or the samples are not exactly its size.
std::optional<DecodedImage> ImageFromTiffSamples(std::span<const uint8_t> samples,
                                                 const TiffSampleLayout& layout);

} // namespace platform
