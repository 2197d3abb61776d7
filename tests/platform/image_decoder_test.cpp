#include "platform/image/image_decoder.h"
#include "writer/image_file_writer.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace {

using platform::DecodeImage;
using platform::RgbaImage;

// 16 × 16: four quarters of known colours, the bottom-right one half transparent.
RgbaImage Quarters() {
    RgbaImage image = writer::SolidImage(16, 16, 0, 0, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (x < 8 && y < 8) {
                writer::SetPixel(image, x, y, 255, 0, 0);
            } else if (y < 8) {
                writer::SetPixel(image, x, y, 0, 255, 0);
            } else if (x < 8) {
                writer::SetPixel(image, x, y, 0, 0, 255);
            } else {
                writer::SetPixel(image, x, y, 200, 100, 50, 128);
            }
        }
    }
    return image;
}

struct Format {
    const char* name;
    std::function<std::vector<uint8_t>(const RgbaImage&)> write;
    bool keepsAlpha;
    int tolerance; // JPEG is lossy
};

const Format Formats[] = {
    {"png", [](const RgbaImage& i) { return writer::WritePng(i, true); }, true, 0},
    {"png without alpha", [](const RgbaImage& i) { return writer::WritePng(i, false); }, false, 0},
    {"jpeg", [](const RgbaImage& i) { return writer::WriteJpeg(i); }, false, 3},
    // The TIFF reader premultiplies the alpha, so translucent pixels lose a little.
    {"tiff", [](const RgbaImage& i) { return writer::WriteTiff(i, true); }, true, 1},
    {"tiff without alpha", [](const RgbaImage& i) { return writer::WriteTiff(i, false); }, false,
     0},
    {"bmp", [](const RgbaImage& i) { return writer::WriteBmp(i); }, false, 0},
};

TEST(ImageDecoderTest, EachFormatDecodesItsPixels) {
    const RgbaImage source = Quarters();
    for (const Format& format : Formats) {
        SCOPED_TRACE(format.name);
        const auto decoded = DecodeImage(format.write(source));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->hasAlpha, format.keepsAlpha);
        ASSERT_EQ(decoded->pixels.width, 16);
        ASSERT_EQ(decoded->pixels.height, 16);
        // Pixels away from the quarter edges, where JPEG blocks are flat.
        for (auto [x, y] : {std::pair{2, 2}, {12, 3}, {3, 12}, {13, 13}}) {
            auto expected = source.At(x, y);
            if (!format.keepsAlpha) {
                expected[3] = 255;
            }
            const auto actual = decoded->pixels.At(x, y);
            for (int c = 0; c < 4; ++c) {
                EXPECT_LE(std::abs(actual[c] - expected[c]), format.tolerance)
                    << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST(ImageDecoderTest, TruncatedFilesFailWithoutCrashing) {
    const RgbaImage source = Quarters();
    for (const Format& format : Formats) {
        SCOPED_TRACE(format.name);
        const std::vector<uint8_t> whole = format.write(source);
        // A PNG without its empty end chunk still holds every pixel, and decodes.
        const size_t pngEndChunk = std::string(format.name).starts_with("png") ? 12 : 0;
        for (size_t length = 0; length < whole.size() - pngEndChunk; length += 3) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
            EXPECT_FALSE(DecodeImage(cut)) << length << " of " << whole.size() << " bytes";
        }
    }
}

TEST(ImageDecoderTest, DamagedBytesNeverCrash) {
    const RgbaImage source = Quarters();
    for (const Format& format : Formats) {
        SCOPED_TRACE(format.name);
        const std::vector<uint8_t> whole = format.write(source);
        // Every byte of the header region, and a spread of later ones, set to values that
        // break counts and offsets; the result may decode or not, but must come back.
        for (size_t at = 0; at < whole.size(); at += at < 64 ? 1 : 13) {
            for (uint8_t value : {0x00, 0x7f, 0xff}) {
                std::vector<uint8_t> damaged = whole;
                damaged[at] = value;
                const auto decoded = DecodeImage(damaged);
                if (decoded) {
                    EXPECT_EQ(decoded->pixels.pixels.size(),
                              static_cast<size_t>(decoded->pixels.width) *
                                  static_cast<size_t>(decoded->pixels.height) * 4);
                }
            }
        }
    }
}

void PutLittleEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t PngCrc(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xffffffffu;
}

TEST(ImageDecoderTest, OversizedImagesAreRefusedFromTheirHeaders) {
    const RgbaImage source = Quarters();

    // PNG: IHDR width at byte 16, big-endian, with its checksum made right again.
    std::vector<uint8_t> png = writer::WritePng(source, true);
    for (int i = 0; i < 4; ++i) {
        png[16 + static_cast<size_t>(i)] = i == 1 ? 0x01 : 0; // 65,536 pixels wide
    }
    const uint32_t crc = PngCrc(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        png[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }

    // JPEG: the frame header's height and width (big-endian) after FF C0 and its length.
    std::vector<uint8_t> jpeg = writer::WriteJpeg(source);
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xfd; // 64,784 × 64,784
            break;
        }
    }

    // TIFF: the width entry's value, the first entry of the directory at byte 8.
    std::vector<uint8_t> tiff = writer::WriteTiff(source, true);
    PutLittleEndian32(tiff, 8 + 2 + 8, 100000);

    // BMP: width and height of the info header.
    std::vector<uint8_t> bmp = writer::WriteBmp(source);
    PutLittleEndian32(bmp, 18, 40000);
    PutLittleEndian32(bmp, 22, 40000);

    for (const auto& bytes : {png, jpeg, tiff, bmp}) {
        EXPECT_FALSE(DecodeImage(bytes));
    }
}

TEST(ImageDecoderTest, UnknownBytesAreNoImage) {
    EXPECT_FALSE(DecodeImage({}));
    const std::vector<uint8_t> text = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_FALSE(DecodeImage(text));
}

TEST(ImageDecoderTest, SizeLimits) {
    EXPECT_TRUE(platform::ImageSizeAllowed(1, 1));
    EXPECT_TRUE(platform::ImageSizeAllowed(platform::MaxImageSide, 4096));
    EXPECT_FALSE(platform::ImageSizeAllowed(platform::MaxImageSide + 1, 1));
    EXPECT_FALSE(platform::ImageSizeAllowed(platform::MaxImageSide, platform::MaxImageSide));
    EXPECT_FALSE(platform::ImageSizeAllowed(0, 5));
    EXPECT_FALSE(platform::ImageSizeAllowed(5, -1));
}

} // namespace
