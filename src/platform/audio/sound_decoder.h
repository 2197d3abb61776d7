#pragma once
// Decoding sound files from memory. OpenSoundDecoder picks the decoder by the file's magic bytes;
// each format is one file (sound_format_decoders.h). A decoder reads interleaved float samples
// in -1..1 and seeks sample-exactly; it owns a share of the file bytes, so duplicates of one
// sound read the same bytes with decoders of their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

using SoundBytes = std::shared_ptr<const std::vector<uint8_t>>;

// A loop area read from the file itself, in sample frames; -1 for none.
struct FileLoopArea {
    int64_t start = -1;
    int64_t end = -1;
};

// Where a channel of a sound is meant to be heard.
enum class Speaker {
    FrontLeft,
    FrontRight,
    FrontCentre,
    LowFrequency,
    BackLeft,
    BackRight,
    BackCentre,
    SideLeft,
    SideRight,
    Other,
};

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    // 1 or more; OpenSoundDecoder gives no more than two (wider sounds are mixed down).
    virtual int32_t Channels() const = 0;
    virtual int32_t SampleRate() const = 0;
    // The length in sample frames.
    virtual int64_t TotalFrames() const = 0;
    // Reads up to frames sample frames into out (frames x Channels() floats); the frames read,
    // fewer only at the end of the stream or on damaged data.
    virtual size_t Read(float* out, size_t frames) = 0;
    // Moves to the frame; false when the position cannot be reached.
    virtual bool Seek(int64_t frame) = 0;
    virtual FileLoopArea LoopArea() const { return {}; }
    // The speaker of each channel; empty for the Vorbis order of the channel count.
    virtual std::vector<Speaker> Speakers() const { return {}; }
};

// Sound files that play longer than this many frames at their rate are refused.
constexpr int64_t MaxSoundFrames = int64_t{48000} * 60 * 60 * 3;
// Channel counts and rates that a sound may have.
constexpr int32_t MaxSoundChannels = 8;
constexpr int32_t MinSoundRate = 1000;
constexpr int32_t MaxSoundRate = 384000;

// A decoder for the file, or null when its format is unknown or it is damaged beyond reading.
std::unique_ptr<SoundDecoder> OpenSoundDecoder(SoundBytes bytes);

// A stream decoded whole into memory, shared by every decoder made over it.
struct DecodedSamples {
    std::vector<float> samples;
    int32_t channels = 1;
    int32_t rate = 0;
    FileLoopArea loop;
};

// Reads the whole stream from its start; null when it plays longer than MaxSoundFrames. The
// buffer is sized once from the stream's length, as far as the packed file's size of packedBytes
// makes that length believable (see MaxFramesPerPackedByte).
std::shared_ptr<const DecodedSamples> DecodeWhole(SoundDecoder& decoder, size_t packedBytes);
// No sound coding packs more sample frames than this into one byte of its file, so a length beyond
// it is a damaged or hostile header, not worth reserving memory for.
constexpr int64_t MaxFramesPerPackedByte = 256;
// A decoder of its own over decoded samples.
std::unique_ptr<SoundDecoder> OpenMemoryDecoder(std::shared_ptr<const DecodedSamples> decoded);

} // namespace platform
