/*
 * Decodes a TIFF held in memory into straight-alpha RGBA pixels through libtiff. MemoryFile and
 * its callbacks let libtiff read, seek and size a byte span as if it were a read-only file, and
 * every write fails. libtiff's messages are silenced and its single allocations are capped. The
 * image size is checked before the raster is allocated. The premultiplied raster that libtiff
 * returns is then turned back into straight colour pixel by pixel.
 */
#include "platform/image_format_decoders.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace platform {

namespace {

struct MemoryFile {
    std::span<const uint8_t> bytes;
    // Read offset into bytes. SeekMemory may move it past the end.
    toff_t position = 0;
};

tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto& file = *static_cast<MemoryFile*>(handle);
    // A negative size, or a position at or past the end, reads nothing, which libtiff sees as the
    // end of the file.
    if (size < 0 || file.position >= file.bytes.size()) {
        return 0;
    }
    // Copies only what remains: with 100 bytes, position 90 and size 32, the count is 10.
    const size_t count = std::min(static_cast<size_t>(size), file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) {
    // -1 makes every write fail, since the data is only read.
    return -1;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = file.position;
    } else if (whence == SEEK_END) {
        base = file.bytes.size();
    }
    // Offsets past the end are allowed, as for a file; reads there find nothing.
    file.position = base + offset;
    return file.position;
}

int CloseMemory(thandle_t) {
    return 0;
}

toff_t MemorySize(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

// Messages would go to standard error; the caller reports the failure instead.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

} // namespace

std::optional<DecodedImage> DecodeTiff(std::span<const uint8_t> bytes) {
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    // No single libtiff allocation may exceed four bytes for each pixel of the largest allowed
    // image.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxImagePixels * 4);
    MemoryFile file{bytes};
    const std::unique_ptr<TIFF, TiffClose> tiff(
        TIFFClientOpenExt("memory", "rm", &file, ReadMemory, RefuseWrite, SeekMemory, CloseMemory,
                          MemorySize, nullptr, nullptr, options.get()));
    if (!tiff) {
        return std::nullopt;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // Checked before the raster is sized, because the raster holds one 32-bit word per pixel.
    if (!ImageSizeAllowed(width, height)) {
        return std::nullopt;
    }
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // Asks for the top row first. The final 1 makes a read error end the decode.
    if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT,
                                  1) == 0) {
        return std::nullopt;
    }
    uint16_t extraSamples = 0;
    uint16_t* extraKinds = nullptr;
    DecodedImage decoded;
    // Alpha is reported only when the file declares extra samples. The raster carries an alpha
    // byte either way.
    decoded.hasAlpha =
        TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds) == 1 &&
        extraSamples > 0;
    decoded.pixels.width = static_cast<int>(width);
    decoded.pixels.height = static_cast<int>(height);
    decoded.pixels.pixels.resize(raster.size() * 4);
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t alpha = TIFFGetA(raster[i]);
        // The reader gives colour premultiplied by alpha; images keep it straight.
        const auto straight = [alpha](uint32_t component) {
            // Fully transparent and fully opaque pixels stay unchanged. Other pixels are divided
            // by alpha with rounding: component 64 at alpha 128 gives (64*255+64)/128 = 128.
            if (alpha == 0 || alpha == 255) {
                return static_cast<uint8_t>(component);
            }
            return static_cast<uint8_t>(
                std::min<uint32_t>(255, (component * 255 + alpha / 2) / alpha));
        };
        decoded.pixels.pixels[i * 4] = straight(TIFFGetR(raster[i]));
        decoded.pixels.pixels[i * 4 + 1] = straight(TIFFGetG(raster[i]));
        decoded.pixels.pixels[i * 4 + 2] = straight(TIFFGetB(raster[i]));
        decoded.pixels.pixels[i * 4 + 3] = static_cast<uint8_t>(alpha);
    }
    return decoded;
}

} // namespace platform
