/*
 * Decodes a TIFF held in memory into straight-alpha RGBA by calling libtiff through function
 * pointers bound at first use. DecodeTiff opens the bytes through memory callbacks that present
 * the span as a read-only, seekable file, then checks the image size. Grey or CMYK files with one
 * alpha sample, stored as unsigned 8- or 16-bit samples, go through AlphaLayoutOf and
 * ReadTiffWithAlpha, which hand ConvertPixels one row or tile at a time. Every other file goes
 * through libtiff's RGBA reader, and its premultiplied colour is straightened.
 * ImageFromTiffSamples runs the same ConvertPixels on samples already in memory.
 */
#include "platform/image/image_format_decoders.h"
#include "platform/os/shared_library.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace platform {

namespace {

// libtiff and the codecs it pulls in load at the first TIFF image rather than at every start:
// few games have one.
// clang-format off
#define ZEFT_TIFF_FUNCTIONS(X)                                                                     \
    X(TIFFClientOpenExt) X(TIFFClose) X(TIFFGetField) X(TIFFGetFieldDefaulted) X(TIFFIsTiled)      \
    X(TIFFOpenOptionsAlloc) X(TIFFOpenOptionsFree) X(TIFFOpenOptionsSetErrorHandlerExtR)           \
    X(TIFFOpenOptionsSetMaxSingleMemAlloc) X(TIFFOpenOptionsSetWarningHandlerExtR)                 \
    X(TIFFReadRGBAImageOriented) X(TIFFReadScanline) X(TIFFReadTile) X(TIFFScanlineSize)           \
    X(TIFFTileSize)
// clang-format on

struct TiffCalls {
// Each listed name becomes a member pointer whose type comes from libtiff's own declaration, so a
// call with the wrong arguments fails to compile; every pointer starts null.
#define ZEFT_TIFF_POINTER(name) decltype(&::name) name = nullptr;
    ZEFT_TIFF_FUNCTIONS(ZEFT_TIFF_POINTER)
#undef ZEFT_TIFF_POINTER
    bool complete = true;

    // Binds every name in the list and leaves complete false if any one is missing.
    TiffCalls() {
        void* library = OpenSharedLibrary(ZEFT_SONAME_TIFF);
// The bind comes before the && so that every name is still tried after one has failed; complete
// then stays false.
#define ZEFT_TIFF_BIND(name) complete = BindSharedFunction({library}, #name, name) && complete;
        ZEFT_TIFF_FUNCTIONS(ZEFT_TIFF_BIND)
#undef ZEFT_TIFF_BIND
    }
};

// Images may be decoded on any thread; the first call loads the library, once.
const TiffCalls& Tiff() {
    // The static is built once, even with concurrent first calls, and a failed bind is never
    // retried for the rest of the process.
    static const TiffCalls calls;
    return calls;
}

// The caller's bytes, read in place, with a cursor that a seek may move past the end.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    toff_t position = 0;
};

// Copies what is left, up to size bytes. For example, 10 bytes at position 8 with 5 asked gives 2
// bytes and leaves the position at 10; a negative size or a position at or past the end gives 0.
tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto& file = *static_cast<MemoryFile*>(handle);
    if (size < 0 || file.position >= file.bytes.size()) {
        return 0;
    }
    const size_t count = std::min(static_cast<size_t>(size), file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<tmsize_t>(count);
}

// The file is only ever read, so any write reports failure.
tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

// Any whence other than SEEK_CUR and SEEK_END measures from the start.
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

// The bytes belong to the caller, so closing frees nothing.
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

// Deleters for unique_ptr that free through the bound pointers, since the library is loaded at run
// time.
struct TiffClose {
    void operator()(TIFF* tiff) const { Tiff().TIFFClose(tiff); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { Tiff().TIFFOpenOptionsFree(options); }
};

// Files with an alpha channel that libtiff's RGBA reader cannot carry (grey or CMYK with alpha)
// are read sample by sample.
std::optional<TiffSampleLayout> AlphaLayoutOf(TIFF* tiff, uint32_t width, uint32_t height) {
    // Tags that the file lacks take libtiff's defaults; the initial values remain only if a call
    // fails.
    TiffSampleLayout layout{width, height};
    uint16_t photometric = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t inkSet = INKSET_CMYK;
    uint16_t extraSamples = 0;
    uint16_t* extraKinds = nullptr;
    Tiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    Tiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    Tiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    Tiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    Tiff().TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    // Photometric must be present in the file, and there must be exactly one extra sample whose
    // kind is given, or the file is left to the RGBA reader.
    if (Tiff().TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1 ||
        Tiff().TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds) != 1 ||
        extraSamples != 1 || extraKinds == nullptr || extraKinds[0] == EXTRASAMPLE_UNSPECIFIED) {
        return std::nullopt;
    }
    // One grey sample plus alpha makes 2; four inks plus alpha make 5.
    const bool grey =
        (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
        layout.samples == 2;
    const bool cmyk =
        photometric == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK && layout.samples == 5;
    // Planar files, signed or float samples and other depths also go to the RGBA reader.
    if (!(grey || cmyk) || planar != PLANARCONFIG_CONTIG || format != SAMPLEFORMAT_UINT ||
        (layout.bits != 8 && layout.bits != 16)) {
        return std::nullopt;
    }
    // Associated alpha means the colour is stored multiplied by alpha; ConvertPixels divides it
    // back.
    layout.associatedAlpha = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    layout.colour = cmyk ? TiffColour::Cmyk
                         : (photometric == PHOTOMETRIC_MINISWHITE ? TiffColour::GreyInverted
                                                                  : TiffColour::Grey);
    return layout;
}

// A sample scaled to 8 bits, 16-bit ones with rounding.
uint32_t Sample8(const uint8_t* samples, size_t index, uint16_t bits) {
    // Samples are 8 or 16 bits here; LayoutConvertible and AlphaLayoutOf admit no other depth.
    if (bits == 8) {
        return samples[index];
    }
    uint16_t wide = 0;
    // Copied through memcpy so that no aligned 16-bit read is needed.
    std::memcpy(&wide, samples + index * 2, 2);
    // For example, 32768 gives (32768 * 255 + 32767) / 65535 = 128, and 65535 gives 255.
    return (uint32_t{wide} * 255 + 32767) / 65535;
}

// Guards ImageFromTiffSamples, whose layout comes from the caller rather than from AlphaLayoutOf:
// the size must be allowed, and the sample count must match the colour kind.
bool LayoutConvertible(const TiffSampleLayout& layout) {
    const bool inks = layout.colour == TiffColour::Cmyk;
    return ImageSizeAllowed(layout.width, layout.height) &&
           (layout.bits == 8 || layout.bits == 16) && layout.samples == (inks ? 5 : 2);
}

size_t PixelBytes(const TiffSampleLayout& layout) {
    // For example, 16-bit CMYK with alpha is 5 * 2 = 10 bytes a pixel.
    return size_t{layout.samples} * (layout.bits / 8);
}

// count pixels of samples into RGBA.
void ConvertPixels(const uint8_t* in, size_t count, const TiffSampleLayout& layout, uint8_t* out) {
    for (size_t i = 0; i < count; ++i, out += 4) {
        const size_t first = i * layout.samples;
        // Alpha is the last sample of each pixel.
        const uint32_t alpha = Sample8(in, first + layout.samples - 1, layout.bits);
        // Associated alpha: the colour was multiplied by it and is divided back.
        const auto straight = [&](uint32_t value) {
            // Straight alpha, or full cover, leaves the value as it is.
            if (!layout.associatedAlpha || alpha == 255) {
                return static_cast<uint8_t>(value);
            }
            // For example, 64 under alpha 128 becomes (64 * 255 + 64) / 128 = 128; the min keeps
            // values that exceed their alpha at 255.
            return alpha == 0 ? uint8_t{0}
                              : static_cast<uint8_t>(
                                    std::min<uint32_t>(255, (value * 255 + alpha / 2) / alpha));
        };
        // Black ink dims all three channels. For example, C 0 with K 128 gives white 127, light
        // 255 and (255 * 127 + 127) / 255 = 127.
        if (layout.colour == TiffColour::Cmyk) {
            // Ink premultiplied by alpha is straightened first, then turned into light.
            const uint32_t white = 255 - straight(Sample8(in, first + 3, layout.bits));
            for (size_t c = 0; c < 3; ++c) {
                const uint32_t light = 255 - straight(Sample8(in, first + c, layout.bits));
                out[c] = static_cast<uint8_t>((light * white + 127) / 255);
            }
        } else {
            uint8_t grey = straight(Sample8(in, first, layout.bits));
            // In min-is-white files 0 is white, so the value is flipped.
            if (layout.colour == TiffColour::GreyInverted) {
                grey = static_cast<uint8_t>(255 - grey);
            }
            out[0] = out[1] = out[2] = grey;
        }
        out[3] = static_cast<uint8_t>(alpha);
    }
}

DecodedImage EmptyImageWithAlpha(const TiffSampleLayout& layout) {
    DecodedImage decoded;
    decoded.hasAlpha = true;
    decoded.pixels.width = static_cast<int>(layout.width);
    decoded.pixels.height = static_cast<int>(layout.height);
    // Zero-filled; the readers below overwrite every pixel they convert.
    decoded.pixels.pixels.resize(size_t{layout.width} * layout.height * 4);
    return decoded;
}

// Converted strip by strip or tile by tile, so that the samples are never held whole beside the
// pixels; nothing when a strip or tile cannot be read.
std::optional<DecodedImage> ReadTiffWithAlpha(TIFF* tiff, const TiffSampleLayout& layout) {
    DecodedImage decoded = EmptyImageWithAlpha(layout);
    uint8_t* pixels = decoded.pixels.pixels.data();
    if (Tiff().TIFFIsTiled(tiff) == 0) {
        const tmsize_t scanline = Tiff().TIFFScanlineSize(tiff);
        // A row must hold width whole pixels, or ConvertPixels would read beyond it.
        if (scanline <= 0 || static_cast<uint64_t>(scanline) < PixelBytes(layout) * layout.width) {
            return std::nullopt;
        }
        std::vector<uint8_t> row(static_cast<size_t>(scanline));
        for (uint32_t y = 0; y < layout.height; ++y) {
            // Rows are read top to bottom, as sample plane 0, the only plane of a contiguous file.
            if (Tiff().TIFFReadScanline(tiff, row.data(), y, 0) < 0) {
                return std::nullopt;
            }
            ConvertPixels(row.data(), layout.width, layout, pixels + size_t{layout.width} * y * 4);
        }
        return decoded;
    }
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    Tiff().TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    Tiff().TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileSize = Tiff().TIFFTileSize(tiff);
    if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 ||
        static_cast<uint64_t>(tileSize) < uint64_t{tileWidth} * tileHeight * PixelBytes(layout)) {
        return std::nullopt;
    }
    std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
    // Tiles lie on a grid from the top left, so the last row and column of tiles may reach past
    // the image.
    for (uint32_t top = 0; top < layout.height; top += tileHeight) {
        for (uint32_t left = 0; left < layout.width; left += tileWidth) {
            if (Tiff().TIFFReadTile(tiff, tile.data(), left, top, 0, 0) < 0) {
                return std::nullopt;
            }
            // The part of the tile inside the image. For example, a width of 100 with 64-wide
            // tiles leaves 36 pixels across in the second column.
            const uint32_t across = std::min(tileWidth, layout.width - left);
            const uint32_t down = std::min(tileHeight, layout.height - top);
            for (uint32_t y = 0; y < down; ++y) {
                // Tile rows are a whole tileWidth apart even where fewer pixels are kept.
                ConvertPixels(tile.data() + PixelBytes(layout) * tileWidth * y, across, layout,
                              pixels + (size_t{layout.width} * (top + y) + left) * 4);
            }
        }
    }
    return decoded;
}

} // namespace

std::optional<DecodedImage> ImageFromTiffSamples(std::span<const uint8_t> samples,
                                                 const TiffSampleLayout& layout) {
    // The samples must be exactly the image, with no padding. For example, 4 by 2 grey 8-bit needs
    // 4 * 2 * 2 = 16 bytes.
    if (!LayoutConvertible(layout) ||
        samples.size() != PixelBytes(layout) * layout.width * layout.height) {
        return std::nullopt;
    }
    DecodedImage decoded = EmptyImageWithAlpha(layout);
    ConvertPixels(samples.data(), size_t{layout.width} * layout.height, layout,
                  decoded.pixels.pixels.data());
    return decoded;
}

std::optional<DecodedImage> DecodeTiff(std::span<const uint8_t> bytes) {
    // Without every bound function no TIFF is decoded.
    if (!Tiff().complete) {
        return std::nullopt;
    }
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(Tiff().TIFFOpenOptionsAlloc());
    Tiff().TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    Tiff().TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    // Caps any single allocation by libtiff at four bytes for each of MaxImagePixels.
    Tiff().TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxImagePixels * 4);
    MemoryFile file{bytes};
    // "r" opens for reading, and "m" keeps libtiff from mapping the file, which has no map
    // callbacks here. Declared after file and options, tiff is closed before either is destroyed.
    const std::unique_ptr<TIFF, TiffClose> tiff(
        Tiff().TIFFClientOpenExt("memory", "rm", &file, ReadMemory, RefuseWrite, SeekMemory,
                                 CloseMemory, MemorySize, nullptr, nullptr, options.get()));
    if (!tiff) {
        return std::nullopt;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // A missing tag leaves 0 for ImageSizeAllowed to judge.
    Tiff().TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    Tiff().TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!ImageSizeAllowed(width, height)) {
        return std::nullopt;
    }
    if (const std::optional<TiffSampleLayout> layout = AlphaLayoutOf(tiff.get(), width, height)) {
        return ReadTiffWithAlpha(tiff.get(), *layout);
    }
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // Rows come from the top, as RgbaImage keeps them, and the final 1 makes the reader stop at
    // the first error.
    if (Tiff().TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(),
                                         ORIENTATION_TOPLEFT, 1) == 0) {
        return std::nullopt;
    }
    uint16_t extraSamples = 0;
    uint16_t* extraKinds = nullptr;
    DecodedImage decoded;
    // Any extra sample counts as alpha on this path.
    decoded.hasAlpha =
        Tiff().TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds) == 1 &&
        extraSamples > 0;
    decoded.pixels.width = static_cast<int>(width);
    decoded.pixels.height = static_cast<int>(height);
    decoded.pixels.pixels.resize(raster.size() * 4);
    for (size_t i = 0; i < raster.size(); ++i) {
        // Without an alpha channel every pixel is opaque, also those a damaged file left unread.
        const uint32_t alpha = decoded.hasAlpha ? TIFFGetA(raster[i]) : 255;
        // The reader gives colour premultiplied by alpha; images keep it straight.
        const auto straight = [alpha](uint32_t component) {
            // Alpha 0 or 255 leaves the colour as it is, which avoids a division by zero.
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
