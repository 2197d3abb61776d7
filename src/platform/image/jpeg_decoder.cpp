// JPEG through TurboJPEG; files whose subsampling TurboJPEG has no name for (4:1:0 and other
// factor mixes) through the plain libjpeg interface of the same library.

#include "platform/image/image_format_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <turbojpeg.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace platform {

namespace {

struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// An APP14 marker naming Adobe before the image data: Photoshop and the tools that follow it
// store CMYK inverted (0 = full ink) and say so with this marker.
bool HasAdobeMarker(std::span<const uint8_t> bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (marker == 0xDA || length < 2) {
            return false; // the scan begins: no more header markers
        }
        if (marker == 0xEE && at + 9 <= bytes.size() &&
            std::memcmp(bytes.data() + at + 4, "Adobe", 5) == 0) {
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// libjpeg ends an error by calling error_exit, which must not return: it jumps back into
// ReadWithLibjpeg. Warnings (level -1) jump too: a truncated file decodes with a warning.
struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void FailJpeg(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void FailJpegOnWarning(j_common_ptr info, int level) {
    if (level < 0) {
        FailJpeg(info);
    }
}

// Holds no object with a destructor: libjpeg's errors jump out of it. The pixel memory is the
// caller's, sized once the header has been checked. Four-colour files come out as their inks.
bool ReadWithLibjpeg(jpeg_decompress_struct& info, JpegErrors& errors,
                     std::span<const uint8_t> bytes, DecodedImage& decoded, bool& inks) {
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!ImageSizeAllowed(static_cast<int64_t>(info.image_width),
                          static_cast<int64_t>(info.image_height))) {
        return false;
    }
    inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    if (info.output_components != 4) {
        return false;
    }
    decoded.pixels.width = static_cast<int>(info.output_width);
    decoded.pixels.height = static_cast<int>(info.output_height);
    decoded.pixels.pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.pixels.pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

std::optional<DecodedImage> DecodeWithLibjpeg(std::span<const uint8_t> bytes) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = FailJpeg;
    errors.manager.emit_message = FailJpegOnWarning;
    DecodedImage decoded;
    bool inks = false;
    const bool read = ReadWithLibjpeg(info, errors, bytes, decoded, inks);
    jpeg_destroy_decompress(&info);
    if (!read) {
        return std::nullopt;
    }
    if (inks) {
        CmykToRgba(decoded.pixels.pixels, HasAdobeMarker(bytes));
    }
    return decoded;
}

} // namespace

void CmykToRgba(std::vector<uint8_t>& pixels, bool inverted) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const auto light = [inverted](uint8_t stored) {
            return static_cast<uint32_t>(inverted ? stored : 255 - stored);
        };
        const uint32_t white = light(pixels[i + 3]);
        for (size_t c = 0; c < 3; ++c) {
            pixels[i + c] = static_cast<uint8_t>((light(pixels[i + c]) * white + 127) / 255);
        }
        pixels[i + 3] = 255;
    }
}

// Warnings count as failures: a truncated file decodes with a warning and grey rows.
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes) {
    const std::unique_ptr<void, TjFree> decoder(tjInitDecompress());
    if (!decoder) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colourspace) != 0) {
        return DecodeWithLibjpeg(bytes);
    }
    if (!ImageSizeAllowed(width, height)) {
        return std::nullopt;
    }
    DecodedImage decoded;
    decoded.pixels.width = width;
    decoded.pixels.height = height;
    decoded.pixels.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Four-colour files decode to their inks, which are then turned into light.
    const bool inks = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    if (tjDecompress2(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      decoded.pixels.pixels.data(), width, 0, height, inks ? TJPF_CMYK : TJPF_RGBA,
                      TJFLAG_STOPONWARNING) != 0) {
        return std::nullopt;
    }
    if (inks) {
        CmykToRgba(decoded.pixels.pixels, HasAdobeMarker(bytes));
    }
    return decoded;
}

} // namespace platform
