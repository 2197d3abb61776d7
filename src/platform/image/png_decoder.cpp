// PNG through libpng's full reader: every colour type and depth turned into 8-bit RGBA, the
// stored values as they are. Gamma and colour-space chunks are not applied: authors tune their
// colours to what the common game libraries show, which is the stored values. 16-bit samples are
// scaled to 8 bits with rounding.

#include "platform/image/image_format_decoders.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace platform {

namespace {

struct PngSource {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source.bytes.size() - source.position) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source.bytes.data() + source.position, count);
    source.position += count;
}

// Errors end in a longjmp back to ReadPng; warnings are not errors and say nothing.
[[noreturn]] void FailPng(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}
void IgnorePngWarning(png_structp, png_const_charp) {}

struct PngOutput {
    bool alpha = false; // the file had an alpha channel or a transparent colour
    int passes = 1;     // 7 for an interlaced file
};

// Asks libpng for 8-bit RGBA whatever the file stores.
PngOutput RequestRgba8(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparentColour) {
        png_set_tRNS_to_alpha(png);
    }
    if (depth == 16) {
        png_set_scale_16(png);
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (!alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return {alpha, passes};
}

// Holds no object with a destructor: libpng's errors jump out of it. The pixel memory is the
// caller's, sized once the header has been checked.
bool ReadPng(png_structp png, png_infop info, PngSource& source, DecodedImage& decoded) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_set_user_limits(png, MaxImageSide, MaxImageSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!ImageSizeAllowed(width, height)) {
        return false;
    }
    const PngOutput output = RequestRgba8(png, info);
    decoded.hasAlpha = output.alpha;
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        return false;
    }
    decoded.pixels.width = static_cast<int>(width);
    decoded.pixels.height = static_cast<int>(height);
    decoded.pixels.pixels.resize(static_cast<size_t>(width) * height * 4);
    // Each pass of an interlaced file fills its pixels into the rows the earlier passes began.
    for (int pass = 0; pass < output.passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, decoded.pixels.pixels.data() + static_cast<size_t>(y) * width * 4,
                         nullptr);
        }
    }
    return true;
}

} // namespace

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
    if (png == nullptr) {
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    PngSource source{bytes};
    DecodedImage decoded;
    const bool read = info != nullptr && ReadPng(png, info, source, decoded);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!read) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace platform
