#pragma once
// Movie files in memory, made with FFmpeg's own encoders: every frame one solid colour, so that a
// test knows what each frame shows. The colours pass through the codec's YUV and its lossy coding,
// so a decoder finds them again only within a few levels.

#include <array>
#include <cstdint>
#include <vector>

namespace writer {

// Ogg with Theora, MP4 with MPEG-4 part 2, MPEG program stream with MPEG-1 video, AVI with
// MPEG-4 part 2.
enum class MovieKind { Ogv, Mp4, Mpg, Avi };

struct SolidMovie {
    // Even sizes; MPEG-1 wants multiples of 16.
    int width = 32;
    int height = 32;
    // 25 suits every kind (MPEG-1 knows only the standard rates).
    int framesPerSecond = 25;
    // A key frame every this many frames.
    int keyFrameInterval = 5;
    // One frame per colour (red, green, blue), in order.
    std::vector<std::array<uint8_t, 3>> frames;
    // Above 0: a mono audio track as long as the pictures, a sine tone of this pitch at half the
    // full amplitude (Vorbis, AAC, MPEG-1 layer II or 16-bit PCM by kind).
    int toneHertz = 0;
    int sampleRate = 44100;
};

// The whole file; empty when the encoder or muxer is not available.
std::vector<uint8_t> WriteSolidMovie(MovieKind kind, const SolidMovie& movie);

} // namespace writer
