// Image files as other tools write them, made here with the libraries' own writers: PNG of every
// colour type, depth and interlacing, with and without gamma chunks; TIFF with alpha of every kind;
// CMYK JPEG as Photoshop writes it; JPEG of 4:1:0 subsampling. The expected pixels are the values
// written.

#include "platform/image/image_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

namespace image_variants {

using platform::DecodeImage;

// A PNG written by libpng: samples row by row, as many per pixel as the colour type has, each of
// the bit depth (values below 2^depth).
struct PngSpec {
    // Only the header fields are set here; the caller fills samples with height × width ×
    // SamplesPerPixel(type) values in row order, each below 2^depth. WritePng reads that many
    // entries without checking the vector's size.
    PngSpec(int w, int h, int bitDepth, int type, bool interlace = false)
        : width(w), height(h), depth(bitDepth), colourType(type), interlaced(interlace) {}
    int width = 0;
    int height = 0;
    int depth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    // Stored as 16-bit for every depth, so one vector serves 1-, 2-, 4-, 8- and 16-bit images.
    std::vector<uint16_t> samples;
    double gamma = 0;                  // a gAMA chunk when above 0
    bool srgb = false;                 // an sRGB chunk
    // Written as a PLTE chunk only when not empty; samples of a palette image are indexes into it.
    std::vector<png_color> palette;    // PLTE
    // Alpha per palette entry, in palette order; entries beyond its length are left opaque, as the
    // palette test expects.
    std::vector<uint8_t> transparency; // tRNS of the palette
    // For grey images, the sample value written as the tRNS grey; the tests expect pixels of
    // exactly this value to decode with alpha 0.
    std::optional<uint16_t> transparentGrey;
};

// libpng's write callback. The io pointer is the vector handed to png_set_write_fn, and each block
// is appended in the order libpng emits it, so the vector ends up holding the whole file.
void AppendPngBytes(png_structp png, png_bytep data, size_t size) {
    auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + size);
}

// Counts samples as the file stores them, so a palette index is one sample. The default branch
// covers RGB with alpha and any other value.
int SamplesPerPixel(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Builds a PNG in memory: the header, then the optional chunks the spec asks for, then the info
// block, packed rows and end chunk, in the order libpng requires.
std::vector<uint8_t> WritePng(const PngSpec& spec) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structs are freed and an empty vector is
    // returned, with the test marked failed.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused the test image";
        return {};
    }
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width),
                 static_cast<png_uint_32>(spec.height), spec.depth, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A gamma of 0 or less writes no gAMA chunk.
    if (spec.gamma > 0) {
        png_set_gAMA(png, info, spec.gamma);
    }
    if (spec.srgb) {
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    }
    // A palette's alpha goes through png_set_tRNS with no grey colour; the grey form below passes
    // no alpha array.
    if (!spec.transparency.empty()) {
        png_set_tRNS(png, info, spec.transparency.data(),
                     static_cast<int>(spec.transparency.size()), nullptr);
    }
    // Zero-initialised so that only the gray field carries a value.
    png_color_16 grey{};
    if (spec.transparentGrey) {
        grey.gray = *spec.transparentGrey;
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    // Rows packed as the file stores them: big-endian 16-bit samples, small depths packed from the
    // high bits.
    const size_t perRow = static_cast<size_t>(spec.width * SamplesPerPixel(spec.colourType));
    // One buffer per image row; these must outlive png_write_image, which reads them through the
    // pointer array.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(spec.height));
    for (size_t y = 0; y < rows.size(); ++y) {
        std::vector<uint8_t>& row = rows[y];
        // Row length in bytes is the sample count times the depth, rounded up to whole bytes: 9
        // one-bit samples need 2 bytes, 9 two-bit samples 18 bits, so 3 bytes.
        row.assign((perRow * static_cast<size_t>(spec.depth) + 7) / 8, 0);
        for (size_t i = 0; i < perRow; ++i) {
            const uint16_t value = spec.samples[y * perRow + i];
            // 16-bit samples take two bytes, high byte first.
            if (spec.depth == 16) {
                row[2 * i] = static_cast<uint8_t>(value >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(value);
            } else {
                // Small depths are packed from the most significant bit. For depth 2, sample 1
                // starts at bit 2 and is shifted by 8 − 2 − 2 = 4, filling bits 5–4 of byte 0. A
                // value at or above 2^depth would overlap its neighbour.
                const size_t bit = i * static_cast<size_t>(spec.depth);
                row[bit / 8] |=
                    static_cast<uint8_t>(value << (8 - spec.depth - static_cast<int>(bit % 8)));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (std::vector<uint8_t>& row : rows) {
        pointers.push_back(row.data());
    }
    // Takes the full rows; for an Adam7 image libpng splits them into the seven passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    // The returned vector is complete only after png_write_end has appended the end chunk.
    png_destroy_write_struct(&png, &info);
    return out;
}

// 16-bit to 8-bit by rounding, the usual scaling.
uint8_t Scale16(uint16_t value) {
    // Adds half the divisor before dividing, so the result is rounded to the nearest value. 65535
    // gives 255, and 11 × 257 = 2827 gives (720885 + 32767) / 65535 = 11.
    return static_cast<uint8_t>((uint32_t{value} * 255 + 32767) / 65535);
}

// Sample values that differ at every pixel and channel, so that a pixel taken from another row or
// column shows.
uint16_t Pattern(int x, int y, int channel, int depth) {
    // The x·y term makes rows and columns differ non-linearly, so a shifted or swapped row does
    // not repeat the same values.
    const uint32_t mixed = static_cast<uint32_t>(x * 37 + y * 101 + channel * 53 + x * y * 7);
    if (depth == 16) {
        // Multiplies by 2654435761 with 32-bit wraparound and keeps bits 16–31, spreading 16-bit
        // samples over the whole range rather than only the low values.
        return static_cast<uint16_t>((mixed * 2654435761u) >> 16);
    }
    // Reduced modulo 2^depth to meet WritePng's range rule; at depth 2, x = 1, y = 0, channel 0
    // gives 37 % 4 = 1.
    return static_cast<uint16_t>(mixed % (1u << depth));
}

// The ASSERTs leave only this helper on a size mismatch; the calling test carries on unless it
// checks for fatal failures.
void ExpectPixels(const platform::DecodedImage& decoded, int width, int height,
                  const std::function<std::array<uint8_t, 4>(int, int)>& expected) {
    ASSERT_EQ(decoded.pixels.width, width);
    ASSERT_EQ(decoded.pixels.height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto want = expected(x, y);
            const auto got = decoded.pixels.At(x, y);
            // Every differing pixel is counted, but only the first five are reported, so one
            // broken image does not flood the log. The final EXPECT carries the total.
            if (got != want && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << int(got[0]) << " "
                              << int(got[1]) << " " << int(got[2]) << " " << int(got[3])
                              << ", want " << int(want[0]) << " " << int(want[1]) << " "
                              << int(want[2]) << " " << int(want[3]);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Direct colour types at 8 and 16 bits, plain and interlaced, with and without gamma chunks: the
// stored values come back, 16 bits scaled to 8.
TEST(ImageVariants, PngDirectColourShowsItsStoredValues) {
    struct Case {
        int colourType;
        int depth;
        bool interlaced;
        double gamma;
        bool srgb;
    };
    // Covers each direct colour type at 16 bits interlaced, and a mix at 8 bits. Gamma of 1.0,
    // 0.45455 or 2.2 and an sRGB chunk must all leave the values unchanged.
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGB, 16, true, 0, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, true, 0, false},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 0, false},
        {PNG_COLOR_TYPE_GRAY, 16, true, 0, false},
        {PNG_COLOR_TYPE_RGB, 16, false, 0, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 0, false},
        {PNG_COLOR_TYPE_RGB, 16, false, 1.0, false},
        {PNG_COLOR_TYPE_RGB, 8, false, 1.0, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 0.45455, false},
        {PNG_COLOR_TYPE_RGB, 8, true, 0, true},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 2.2, false},
        {PNG_COLOR_TYPE_GRAY, 8, true, 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << "colour type " << test.colourType << ", " << test.depth
                     << " bits, interlaced " << test.interlaced << ", gamma " << test.gamma);
        // 13 × 11 is not a multiple of 8, so the Adam7 passes end in partial blocks.
        PngSpec spec{13, 11, test.depth, test.colourType, test.interlaced};
        spec.gamma = test.gamma;
        spec.srgb = test.srgb;
        const int channels = SamplesPerPixel(test.colourType);
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x) {
                for (int c = 0; c < channels; ++c) {
                    spec.samples.push_back(Pattern(x, y, c, test.depth));
                }
            }
        }
        const auto decoded = DecodeImage(WritePng(spec));
        ASSERT_TRUE(decoded);
        // PNG colour types carry alpha and colour as bit flags, tested here with libpng's masks.
        const bool alpha = (test.colourType & PNG_COLOR_MASK_ALPHA) != 0;
        EXPECT_EQ(decoded->hasAlpha, alpha);
        const auto to8 = [&](int x, int y, int c) {
            const uint16_t value = Pattern(x, y, c, test.depth);
            return test.depth == 16 ? Scale16(value) : static_cast<uint8_t>(value);
        };
        // Grey types copy sample 0 into R, G and B. The alpha sample follows the colour samples:
        // index 1 for grey with alpha, 3 for RGB with alpha. Without alpha, it is 255.
        ExpectPixels(*decoded, spec.width, spec.height, [&](int x, int y) {
            const bool colour = (test.colourType & PNG_COLOR_MASK_COLOR) != 0;
            const int colours = colour ? 3 : 1;
            std::array<uint8_t, 4> pixel{};
            for (int c = 0; c < 3; ++c) {
                pixel[static_cast<size_t>(c)] = to8(x, y, colour ? c : 0);
            }
            pixel[3] = alpha ? to8(x, y, colours) : 255;
            return pixel;
        });
    }
}

// The values the issue measured: raw 16-bit 11/93/175 (of 255) stay 11/93/175.
TEST(ImageVariants, Png16BitWithoutGammaIsNotBrightened) {
    PngSpec spec{1, 1, 16, PNG_COLOR_TYPE_RGB};
    // Multiplying by 257 gives the exact 16-bit form of each 8-bit value, so Scale16 returns 11,
    // 93 and 175 unchanged; any gamma correction would shift them.
    spec.samples = {11 * 257, 93 * 257, 175 * 257};
    const auto decoded = DecodeImage(WritePng(spec));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels.At(0, 0), (std::array<uint8_t, 4>{11, 93, 175, 255}));
}

// Small grey depths are stretched to 8 bits (1 bit: 0 and 255; 2 bits: 0, 85, 170, 255); a
// transparent grey or a palette's transparency gives alpha.
TEST(ImageVariants, PngGreyDepthsPalettesAndTransparency) {
    for (int depth : {1, 2, 4}) {
        SCOPED_TRACE(depth);
        // Only the 2-bit image is interlaced.
        PngSpec spec{9, 5, depth, PNG_COLOR_TYPE_GRAY, depth == 2};
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x) {
                spec.samples.push_back(Pattern(x, y, 0, depth));
            }
        }
        // Sample value 1 is marked transparent; Pattern gives it at some pixels of each depth.
        spec.transparentGrey = 1;
        const auto decoded = DecodeImage(WritePng(spec));
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->hasAlpha);
        // The largest sample value at this depth: 1, 3 or 15.
        const int top = (1 << depth) - 1;
        ExpectPixels(*decoded, spec.width, spec.height, [&](int x, int y) {
            const uint16_t value = Pattern(x, y, 0, depth);
            // Stretches to 8 bits: at depth 4, value 1 gives 1 × 255 / 15 = 17; at depth 2, value
            // 2 gives 170.
            const auto grey = static_cast<uint8_t>(value * 255 / top);
            return std::array<uint8_t, 4>{grey, grey, grey,
                                          static_cast<uint8_t>(value == 1 ? 0 : 255)};
        });
    }
    // A 4-bit palette image, interlaced, with a gAMA chunk that must not change the palette
    // colours.
    PngSpec spec{6, 4, 4, PNG_COLOR_TYPE_PALETTE, true};
    spec.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    // Only three alpha entries for four colours, so index 3 stays opaque.
    spec.transparency = {255, 128, 0};
    spec.gamma = 1.0;
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            spec.samples.push_back(static_cast<uint16_t>((x + y) % 4));
        }
    }
    const auto decoded = DecodeImage(WritePng(spec));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->hasAlpha);
    ExpectPixels(*decoded, spec.width, spec.height, [&](int x, int y) {
        const auto index = static_cast<size_t>((x + y) % 4);
        const png_color colour = spec.palette[index];
        // Indexes past the tRNS list decode as 255.
        const uint8_t alpha = index < spec.transparency.size() ? spec.transparency[index] : 255;
        return std::array<uint8_t, 4>{colour.red, colour.green, colour.blue, alpha};
    });
}

// 16-bit RGBA interlaced, the case that holds the most data per pixel.
TEST(ImageVariants, DamagedAndCutPngsOfEveryKindAreRefused) {
    PngSpec spec{13, 11, 16, PNG_COLOR_TYPE_RGB_ALPHA, true};
    for (int i = 0; i < 13 * 11 * 4; ++i) {
        // Multiplying by 997 wraps within 16 bits, so the samples vary across the range.
        spec.samples.push_back(static_cast<uint16_t>(i * 997));
    }
    const std::vector<uint8_t> whole = WritePng(spec);
    // Every cut ending before the last 12 bytes, which hold the end chunk (4 length, 4 type, 4
    // checksum), must be refused.
    for (size_t length = 0; length + 12 < whole.size(); length += 5) {
        EXPECT_FALSE(DecodeImage({whole.data(), length})) << length;
    }
    // Every chunk has a checksum: a changed byte is caught, up to the empty end chunk, which
    // holds nothing the image needs and is not read.
    for (size_t at = 8; at + 12 < whole.size(); at += 3) {
        std::vector<uint8_t> damaged = whole;
        damaged[at] ^= 0x5A;
        EXPECT_FALSE(DecodeImage(damaged)) << at;
    }
}

// A TIFF written by libtiff into a temporary file: contiguous samples, strips or tiles.
struct TiffSpec {
    // The caller fills values with width × height × samples entries in row order, colour first and
    // alpha last.
    TiffSpec(uint32_t w, uint32_t h, uint16_t bitDepth, uint16_t kind, uint16_t count,
             uint16_t alpha, bool tiles)
        : width(w), height(h), bits(bitDepth), photometric(kind), samples(count), alphaKind(alpha),
          tiled(tiles) {}
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    // Samples per pixel including the single extra alpha sample: 2 for grey, 5 for CMYK.
    uint16_t samples = 2;
    // The one extra sample's kind: straight (unassociated) or premultiplied (associated) alpha.
    uint16_t alphaKind = EXTRASAMPLE_UNASSALPHA;
    bool tiled = false;
    std::vector<uint16_t> values; // samples, row by row
};

// libtiff writes here to a named file in the test temporary directory, with the process id in the
// name. The bytes are read back and the file removed.
std::vector<uint8_t> WriteTiff(const TiffSpec& spec) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) /
                                       ("variant-" + std::to_string(::getpid()) + ".tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
    // Exactly one extra sample is declared, so the last sample of each pixel is alpha.
    uint16_t kinds[] = {spec.alphaKind};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kinds);
    // CMYK is stored as separated photometric with the CMYK ink set.
    if (spec.photometric == PHOTOMETRIC_SEPARATED) {
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    }
    // Handles 8 and 16 bits only.
    const size_t bytesPer = spec.bits / 8;
    const size_t rowBytes = size_t{spec.width} * spec.samples * bytesPer;
    std::vector<uint8_t> image(rowBytes * spec.height);
    for (size_t i = 0; i < spec.values.size(); ++i) {
        if (bytesPer == 2) {
            // 16-bit samples are copied in the host's byte order; libtiff records that order in
            // the file header.
            std::memcpy(image.data() + 2 * i, &spec.values[i], 2);
        } else {
            image[i] = static_cast<uint8_t>(spec.values[i]);
        }
    }
    // Tiles of 16 × 16, the smallest size TIFF allows, since tile sides must be multiples of 16.
    if (spec.tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        std::vector<uint8_t> tile(16 * 16 * spec.samples * bytesPer);
        for (uint32_t top = 0; top < spec.height; top += 16) {
            for (uint32_t left = 0; left < spec.width; left += 16) {
                // Cleared for each tile, so parts beyond the image's right or bottom edge are
                // zero.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t y = 0; y < 16 && top + y < spec.height; ++y) {
                    // The width of the image inside this tile: with width 21, the second column of
                    // tiles starts at 16 and copies 5 pixels.
                    const uint32_t across = std::min<uint32_t>(16, spec.width - left);
                    std::memcpy(tile.data() + y * 16 * spec.samples * bytesPer,
                                image.data() + (top + y) * rowBytes +
                                    left * spec.samples * bytesPer,
                                across * spec.samples * bytesPer);
                }
                // Tiles are addressed by the pixel position of their top-left corner.
                TIFFWriteTile(tiff, tile.data(), left, top, 0, 0);
            }
        }
    } else {
        // Three rows per strip gives 6 strips for the 18 rows, so the reader must join several
        // strips.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 3);
        for (uint32_t y = 0; y < spec.height; ++y) {
            TIFFWriteScanline(tiff, image.data() + y * rowBytes, y, 0);
        }
    }
    // Closing flushes the directory; the file is complete only after this.
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Grey and CMYK with alpha, 8 and 16 bits, strips and tiles: the colour as stored (straight
// alpha), or divided back by the alpha where it was stored multiplied by it.
TEST(ImageVariants, TiffGreyAndCmykKeepTheirAlpha) {
    struct Case {
        const char* name;
        uint16_t bits;
        uint16_t photometric;
        uint16_t alphaKind;
        bool tiled;
    };
    const Case cases[] = {
        {"grey+alpha 8", 8, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, false},
        {"grey+alpha 16", 16, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, false},
        {"grey+alpha 8 tiled", 8, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, true},
        {"grey+premultiplied alpha 8", 8, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_ASSOCALPHA, false},
        {"cmyk+alpha 8", 8, PHOTOMETRIC_SEPARATED, EXTRASAMPLE_UNASSALPHA, false},
        {"cmyk+alpha 16 tiled", 16, PHOTOMETRIC_SEPARATED, EXTRASAMPLE_UNASSALPHA, true},
    };
    // Per pixel: grey 100 or ink (cyan 0, magenta 255, yellow 255 - x, black 10 y) with alpha
    // 255 - 6 x - 5 y.
    const uint32_t width = 21;
    // 21 × 18 is not a multiple of 16, so the right and bottom tiles are partly padding.
    const uint32_t height = 18;
    // The smallest alpha, at x = 20 and y = 17, is 255 − 120 − 85 = 50, so the unsigned arithmetic
    // never wraps.
    const auto alphaAt = [](uint32_t x, uint32_t y) { return 255 - 6 * x - 5 * y; };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const bool cmyk = test.photometric == PHOTOMETRIC_SEPARATED;
        TiffSpec spec{width,
                      height,
                      test.bits,
                      test.photometric,
                      static_cast<uint16_t>(cmyk ? 5 : 2),
                      test.alphaKind,
                      test.tiled};
        // 257 maps 8-bit values exactly onto 16 bits: 255 × 257 = 65535.
        const uint32_t widen = test.bits == 16 ? 257 : 1;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t alpha = alphaAt(x, y);
                const auto stored = [&](uint32_t value) {
                    // For premultiplied alpha, each colour value is multiplied by alpha and
                    // rounded; the alpha sample itself is stored as it is.
                    const uint32_t kept = test.alphaKind == EXTRASAMPLE_ASSOCALPHA
                                              ? (value * alpha + 127) / 255
                                              : value;
                    return static_cast<uint16_t>(kept * widen);
                };
                if (cmyk) {
                    // Cyan, magenta, yellow and black in that order. Yellow runs from 255 down to
                    // 235 and black from 0 up to 170.
                    for (uint32_t ink : {0u, 255u, 255 - x, 10 * y}) {
                        spec.values.push_back(stored(ink));
                    }
                } else {
                    spec.values.push_back(stored(100));
                }
                spec.values.push_back(static_cast<uint16_t>(alpha * widen));
            }
        }
        const std::vector<uint8_t> bytes = WriteTiff(spec);
        // Cut short, it fails or holds exactly its pixels.
        for (size_t length = 0; length < bytes.size(); length += bytes.size() / 11 + 1) {
            if (const auto cut = DecodeImage({bytes.data(), length})) {
                EXPECT_EQ(cut->pixels.pixels.size(),
                          static_cast<size_t>(cut->pixels.width) * cut->pixels.height * 4);
            }
        }
        const auto decoded = DecodeImage(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->hasAlpha);
        // Premultiplied values lose a little on the way there and back.
        const int tolerance = test.alphaKind == EXTRASAMPLE_ASSOCALPHA ? 2 : 0;
        ASSERT_EQ(decoded->pixels.width, static_cast<int>(width));
        ASSERT_EQ(decoded->pixels.height, static_cast<int>(height));
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                // Grey 100 is expected unchanged, whatever the alpha; straight colour is not
                // multiplied by alpha.
                std::array<int, 4> want{100, 100, 100, static_cast<int>(alphaAt(x, y))};
                if (cmyk) {
                    // Each channel is (255 − ink) × (255 − black) / 255, rounded. Cyan 0 gives R =
                    // white, magenta 255 gives G = 0, and yellow 255 − x gives B = x × white /
                    // 255. At x = 20, y = 17: white = 85, B = (1700 + 127) / 255 = 7.
                    const int white = 255 - static_cast<int>(10 * y);
                    want = {(255 * white + 127) / 255, 0, (static_cast<int>(x) * white + 127) / 255,
                            want[3]};
                }
                const auto got = decoded->pixels.At(static_cast<int>(x), static_cast<int>(y));
                for (size_t c = 0; c < 4; ++c) {
                    EXPECT_NEAR(got[c], want[c], tolerance) << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// CMYK JPEG as Photoshop writes it: an Adobe marker and inverted ink (255 = no ink), so that the
// light is the product of the stored values. Four flat quarters, baseline and progressive.
TEST(ImageVariants, CmykJpegShowsTheColoursOfItsInk) {
    struct Quarter {
        std::array<uint8_t, 4> stored; // C, M, Y, K as stored
        std::array<int, 3> rgb;
    };
    // Stored ink is inverted, so each colour is the stored value times the stored black divided by
    // 255: 255 with black 128 gives 128, and 255 with black 200 gives 200.
    const Quarter quarters[] = {
        {{200, 100, 50, 255}, {200, 100, 50}},
        {{255, 255, 255, 128}, {128, 128, 128}},
        {{255, 0, 255, 255}, {255, 0, 255}},
        {{255, 255, 0, 200}, {200, 200, 0}},
    };
    std::vector<uint8_t> cmyk(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Quarter index: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
            const Quarter& quarter = quarters[(y / 8) * 2 + x / 8];
            std::copy(quarter.stored.begin(), quarter.stored.end(),
                      cmyk.begin() + (y * 16 + x) * 4);
        }
    }
    // Both baseline and progressive encodings.
    for (int flags : {0, TJFLAG_PROGRESSIVE}) {
        SCOPED_TRACE(flags);
        tjhandle encoder = tjInitCompress();
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // A pitch of 0 means rows packed at width × 4 bytes. 4:4:4 at quality 100 keeps each flat
        // quarter within the tolerance of 3.
        ASSERT_EQ(tjCompress2(encoder, cmyk.data(), 16, 0, 16, TJPF_CMYK, &jpeg, &size, TJSAMP_444,
                              100, flags),
                  0)
            << tjGetErrorStr2(encoder);
        // Copied out before tjFree releases TurboJPEG's buffer.
        const std::vector<uint8_t> bytes(jpeg, jpeg + size);
        tjFree(jpeg);
        tjDestroy(encoder);
        const auto decoded = DecodeImage(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_FALSE(decoded->hasAlpha);
        for (int q = 0; q < 4; ++q) {
            // The middle of each quarter, away from block edges.
            const auto got = decoded->pixels.At((q % 2) * 8 + 4, (q / 2) * 8 + 4);
            for (size_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(got[c], quarters[q].rgb[c], 3) << "quarter " << q << " channel " << c;
            }
            EXPECT_EQ(got[3], 255);
        }
        // Cut short, it is refused.
        EXPECT_FALSE(DecodeImage({bytes.data(), bytes.size() / 2}));
    }
}

// A JPEG of RGB pixels written by libjpeg with the given sampling factors of the brightness
// (the colour planes one sample per block each).
std::vector<uint8_t> WriteJpegWithFactors(const std::vector<uint8_t>& rgb, int width, int height,
                                          int horizontal, int vertical) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error handler is used, with no jump back into the test.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Must follow in_color_space, which jpeg_set_defaults reads. The sampling factors are set
    // after it, since it overwrites them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.comp_info[0].h_samp_factor = horizontal;
    info.comp_info[0].v_samp_factor = vertical;
    // Both colour planes take one sample per block, so the luminance factors alone fix the
    // subsampling.
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows; the source buffer is only read.
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) +
                       static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    // jpeg_mem_dest allocated the output buffer, which is released with free once copied.
    std::free(out);
    return bytes;
}

// 4:1:0 (brightness sampled 4 x 2 times per colour sample), which TurboJPEG has no name for. Each
// quarter of the image is one flat colour over whole blocks of 32 x 16 pixels.
TEST(ImageVariants, JpegOfUnnamedSubsamplingShowsItsColours) {
    const std::array<std::array<int, 3>, 4> colours = {
        {{200, 40, 60}, {30, 180, 90}, {20, 60, 220}, {250, 250, 250}}};
    // With brightness factors 4 × 2, one coding unit covers 32 × 16 pixels, so this image is
    // exactly 2 × 2 units, one per colour quarter.
    const int width = 64;
    const int height = 32;
    std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Quarter index as above: the row of units times 2 plus the column.
            const auto& colour = colours[static_cast<size_t>((y / 16) * 2 + x / 32)];
            for (size_t c = 0; c < 3; ++c) {
                rgb[static_cast<size_t>((y * width + x) * 3) + c] = static_cast<uint8_t>(colour[c]);
            }
        }
    }
    const std::vector<uint8_t> bytes = WriteJpegWithFactors(rgb, width, height, 4, 2);
    const auto decoded = DecodeImage(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->hasAlpha);
    ASSERT_EQ(decoded->pixels.width, width);
    ASSERT_EQ(decoded->pixels.height, height);
    for (size_t q = 0; q < 4; ++q) {
        // The middle of each quarter, away from block edges.
        const auto got =
            decoded->pixels.At(static_cast<int>(q % 2) * 32 + 16, static_cast<int>(q / 2) * 16 + 8);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[c], colours[q][c], 3) << "quarter " << q << " channel " << c;
        }
        EXPECT_EQ(got[3], 255);
    }
    // Cut short, it is refused; damaged, it is refused or holds exactly its pixels.
    EXPECT_FALSE(DecodeImage({bytes.data(), bytes.size() / 2}));
    // Starts after the two-byte start marker. It takes every byte up to 700, which covers the
    // headers and tables, then every 61st.
    for (size_t at = 2; at < bytes.size(); at += at < 700 ? 1 : 61) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x5A;
        if (const auto read = DecodeImage(damaged)) {
            EXPECT_EQ(read->pixels.pixels.size(),
                      static_cast<size_t>(read->pixels.width) * read->pixels.height * 4);
        }
    }
}

} // namespace image_variants
