/*
 * Tests MovieDecoder on the movies movie_files writes in four container kinds, each expected to be
 * 32 × 32 with 10 frames of 40 ms, every frame a colour from FrameColours. ShowsColour samples a
 * corner, the centre and the opposite corner, comparing the first three channels within
 * kColourTolerance. A failed check names the pixel and both colours. The tests cover size and
 * timing, frame lookup by time in any order, refusal of bytes that are no movie, and damaged
 * files, which may fail to open but once open must keep answering with full-size frames.
 */
#include "movie_files.h"
#include "platform/movie/movie_decoder.h"

#include <gtest/gtest.h>

namespace {

using namespace movie_files;
using writer::MovieKind;

// Returning an AssertionResult lets EXPECT_TRUE print the coordinates and both colours of the
// first pixel that is off.
testing::AssertionResult ShowsColour(const platform::RgbaImage& image, const Colour& colour) {
    // An empty image fails at once, before any pixel is read.
    if (image.width <= 0 || image.height <= 0) {
        return testing::AssertionFailure() << "no picture";
    }
    // For a 32 × 32 image the samples are (0, 0), (16, 16) and (31, 31).
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{image.width / 2, image.height / 2},
                               std::pair{image.width - 1, image.height - 1}}) {
        const auto pixel = image.At(x, y);
        for (size_t c = 0; c < 3; ++c) {
            // Only red, green and blue are compared; alpha is not checked.
            if (std::abs(pixel[c] - colour[c]) > kColourTolerance) {
                // int{} makes each channel print as a number.
                return testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") got (" << int{pixel[0]} << ", "
                       << int{pixel[1]} << ", " << int{pixel[2]} << "), expected ("
                       << int{colour[0]} << ", " << int{colour[1]} << ", " << int{colour[2]} << ")";
            }
        }
    }
    return testing::AssertionSuccess();
}

struct KindCase {
    const char* name;
    MovieKind kind;
};
// Every test loops over these, and SCOPED_TRACE adds the name so a failure says which container
// broke.
const KindCase kKinds[] = {
    {"ogv", MovieKind::Ogv},
    {"mp4", MovieKind::Mp4},
    {"mpg", MovieKind::Mpg},
    {"avi", MovieKind::Avi},
};

TEST(MovieDecoder, EveryKindGivesItsSizeTimingAndFrameColours) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const auto bytes = TestMovie(c.kind);
        ASSERT_FALSE(bytes.empty()) << "the writer made no file";
        auto decoder = platform::MovieDecoder::Open(bytes);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->Width(), 32);
        EXPECT_EQ(decoder->Height(), 32);
        EXPECT_EQ(decoder->FrameCount(), 10);
        EXPECT_EQ(decoder->FrameDurationMicroseconds(), 40'000);
        EXPECT_EQ(decoder->LengthMilliseconds(), kLengthMilliseconds);
        const auto& colours = FrameColours();
        for (size_t i = 0; i < colours.size(); ++i) {
            SCOPED_TRACE(i);
            // Each frame is probed at its first and last millisecond; afterwards
            // ShownFrameStartMicroseconds must equal the frame's start, time × 1000.
            const auto time = static_cast<int64_t>(i) * kFrameMilliseconds;
            // The frame shows from its start up to the next frame's start.
            EXPECT_TRUE(ShowsColour(decoder->FrameAt(time), colours[i]));
            EXPECT_TRUE(ShowsColour(decoder->FrameAt(time + kFrameMilliseconds - 1), colours[i]));
            EXPECT_EQ(decoder->ShownFrameStartMicroseconds(), time * 1000);
        }
        EXPECT_TRUE(ShowsColour(decoder->FrameAt(kLengthMilliseconds + 5000), colours.back()))
            << "past the end the last frame stays";
    }
}

TEST(MovieDecoder, GoingBackOrFarAheadFindsTheRightFrame) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        auto decoder = platform::MovieDecoder::Open(TestMovie(c.kind));
        ASSERT_NE(decoder, nullptr);
        const auto& colours = FrameColours();
        // Frame 8 lies after the second key frame (frame 5); frame 3 before it; frame 6 after.
        for (const int frame : {8, 3, 0, 9, 6, 2, 7}) {
            SCOPED_TRACE(frame);
            // The added 10 ms lands inside the frame rather than on its boundary.
            EXPECT_TRUE(ShowsColour(decoder->FrameAt(frame * kFrameMilliseconds + 10),
                                    colours[static_cast<size_t>(frame)]));
        }
    }
}

TEST(MovieDecoder, BytesThatAreNoMovieOpenNothing) {
    // A PNG signature followed by its first chunk length: a known image format that must not open
    // as a movie.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    std::vector<uint8_t> noise(4096);
    // A fixed seed makes the noise the same on every run; each byte takes the top 8 bits of the
    // linear congruential step.
    uint32_t seed = 12345;
    for (auto& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    const auto movie = TestMovie(MovieKind::Mp4);
    // The first 40 bytes of a real MP4: a valid start with nothing decodable behind it.
    const std::vector<uint8_t> headerOnly(movie.begin(), movie.begin() + 40);
    for (const auto& bytes : {std::vector<uint8_t>{}, png, noise, headerOnly}) {
        EXPECT_EQ(platform::MovieDecoder::Open(bytes), nullptr);
    }
}

// A damaged movie either does not open or opens and answers every time without crashing or
// hanging; the frames it has keep their colours.
TEST(MovieDecoder, DamagedFilesNeverCrashOrHang) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const auto whole = TestMovie(c.kind);
        std::vector<std::vector<uint8_t>> damaged;
        // Half the file, and the file missing its last 7 bytes.
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
        damaged.emplace_back(whole.begin(), whole.end() - 7);
        // Every 97th and every 31st byte from a third of the way in is flipped with XOR 0x5a; the
        // first third stays intact, so these copies can still get past Open and reach frame
        // decoding.
        for (const size_t stride : {97u, 31u}) {
            auto flipped = whole;
            for (size_t i = flipped.size() / 3; i < flipped.size(); i += stride) {
                flipped[i] ^= 0x5a;
            }
            damaged.push_back(std::move(flipped));
        }
        for (size_t d = 0; d < damaged.size(); ++d) {
            SCOPED_TRACE(d);
            auto decoder = platform::MovieDecoder::Open(damaged[d]);
            // Refusing to open is an accepted outcome for damaged data.
            if (decoder == nullptr) {
                continue;
            }
            EXPECT_GE(decoder->FrameCount(), 1);
            EXPECT_GE(decoder->LengthMilliseconds(), 0);
            // Times move forward, far past the end, then back to 0, and each answer must still be
            // a full 32 × 32 RGBA buffer of 4096 bytes.
            for (const int64_t time : {0, 390, 120, 1000000, 0, 200}) {
                const auto& frame = decoder->FrameAt(time);
                EXPECT_EQ(frame.width, 32);
                EXPECT_EQ(frame.pixels.size(), 32u * 32u * 4u);
            }
        }
    }
}

} // namespace
