#pragma once
// One decoder per image format, each in its own file; DecodeImage picks one by the magic bytes.
// Each returns nothing for a file it cannot decode whole.

#include "platform/image_decoder.h"

namespace platform {

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes);
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes);
std::optional<DecodedImage> DecodeTiff(std::span<const uint8_t> bytes);
std::optional<DecodedImage> DecodeBmp(std::span<const uint8_t> bytes);

} // namespace platform
