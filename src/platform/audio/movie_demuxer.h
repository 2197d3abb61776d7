#pragma once
// A movie file in memory opened with FFmpeg's demuxers, with one chosen stream: what the movie's
// picture decoder and its sound decoder both read from. Platform-internal.

#include "platform/audio/ffmpeg_calls.h"

#include <cstdint>
#include <vector>

namespace platform {

// Loads FFmpeg's libraries at the first call and keeps their own messages about damaged files off
// standard error; false when the libraries cannot be loaded (nothing can be decoded with them
// then).
bool MovieLibraryReady();

// The file as the demuxer reads it.
struct MemoryInput {
    const std::vector<uint8_t>* bytes = nullptr;
    int64_t position = 0;
};

struct MovieDemuxer {
    MemoryInput input;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    int stream = -1;

    MovieDemuxer() = default;
    MovieDemuxer(const MovieDemuxer&) = delete;
    MovieDemuxer& operator=(const MovieDemuxer&) = delete;
    ~MovieDemuxer();

    // Opens the bytes (which must outlive the demuxer) and picks the best stream of the kind;
    // false when the container cannot be read or has no such stream.
    bool Open(const std::vector<uint8_t>& bytes, AVMediaType kind);

    AVStream* Stream() const { return format->streams[stream]; }
};

} // namespace platform
