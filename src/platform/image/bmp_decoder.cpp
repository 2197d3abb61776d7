/*
 * Decodes BMP files through SDL into tightly packed RGBA bytes, after checking the size the header
 * declares before SDL reads it. The loaded surface is converted to RGBA32 and copied row by row,
 * and Surface frees each SDL surface on every return path.
 */
#include "platform/image/image_format_decoders.h"

#include <SDL.h>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// Assembles size bytes least significant first; a 2-byte field is sign-extended through int16_t,
// so 0xFFFF reads as -1. The caller checks the span's length first.
int32_t ReadLittleEndian(std::span<const uint8_t> bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    if (size == 2) {
        return static_cast<int16_t>(value);
    }
    return static_cast<int32_t>(value);
}

// SDL allocates the surface from the header before reading a pixel, so the size is checked first.
bool HeaderSizeAllowed(std::span<const uint8_t> bytes) {
    constexpr size_t InfoHeaderStart = 14;
    // Lengths above INT32_MAX are refused because the span's size is later passed to SDL as an
    // int.
    if (bytes.size() < InfoHeaderStart + 4 || bytes.size() > INT32_MAX) {
        return false;
    }
    const int32_t headerSize = ReadLittleEndian(bytes, InfoHeaderStart, 4);
    // A 12-byte info header stores width and height in 2-byte fields, larger headers in 4-byte
    // ones.
    const size_t fieldSize = headerSize == 12 ? 2 : 4;
    if (bytes.size() < InfoHeaderStart + 4 + 2 * fieldSize) {
        return false;
    }
    const int64_t width = ReadLittleEndian(bytes, InfoHeaderStart + 4, fieldSize);
    const int64_t height = ReadLittleEndian(bytes, InfoHeaderStart + 4 + fieldSize, fieldSize);
    // A negative height stores the rows from the top.
    return ImageSizeAllowed(width, height < 0 ? -height : height);
}

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

} // namespace

std::optional<DecodedImage> DecodeBmp(std::span<const uint8_t> bytes) {
    if (!HeaderSizeAllowed(bytes)) {
        return std::nullopt;
    }
    const Surface loaded(
        SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    // The decoded surface's size is checked again, apart from the header read.
    if (!loaded || !ImageSizeAllowed(loaded->w, loaded->h)) {
        return std::nullopt;
    }
    const Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || SDL_LockSurface(rgba.get()) != 0) {
        return std::nullopt;
    }
    DecodedImage decoded;
    decoded.hasAlpha = loaded->format->Amask != 0;
    decoded.pixels.width = rgba->w;
    decoded.pixels.height = rgba->h;
    // The surface's pitch may exceed width × 4, so each row is copied on its own into the packed
    // buffer.
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    decoded.pixels.pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(decoded.pixels.pixels.data() + rowBytes * static_cast<size_t>(row),
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch),
                    rowBytes);
    }
    SDL_UnlockSurface(rgba.get());
    return decoded;
}

} // namespace platform
