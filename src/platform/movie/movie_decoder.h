#pragma once
// A movie's pictures decoded from a whole file in memory (.ogv, .mp4, .mpg, .avi and whatever
// else the installed codecs read). The decoder answers "which frame shows at this time" by
// decoding forward from where it stands and seeking back to a key frame when asked for an earlier
// time or one far ahead. Its sound is decoded apart (movie_audio.h). One decoder per movie; not
// thread-safe.

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class MovieDecoder {
public:
    // Null when the bytes hold no video stream that decodes into at least one frame, or the
    // pictures are larger than maxSide on a side.
    static std::unique_ptr<MovieDecoder> Open(std::vector<uint8_t> file, int maxSide = 8192);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    int Width() const;
    int Height() const;
    // Time from the first frame's start to the last frame's end.
    int64_t LengthMilliseconds() const;
    int64_t FrameDurationMicroseconds() const;
    int32_t FrameCount() const;

    // The frame showing at the time: the last one that starts at or before it (the first frame
    // for earlier times, the last for later ones). The image stays valid until the next call.
    const RgbaImage& FrameAt(int64_t milliseconds);
    // The start time of the frame FrameAt returned last.
    int64_t ShownFrameStartMicroseconds() const;

    struct State;

private:
    explicit MovieDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace platform
