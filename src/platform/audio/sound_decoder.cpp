/*
 * Picks a decoder by the file's leading bytes and wraps any with more than two channels in a
 * stereo mix-down. It can also decode a stream whole into shared samples, over which
 * OpenMemoryDecoder makes MemoryDecoders. Each MemoryDecoder keeps only its own frame position, so
 * several can read one decoding at once.
 */
#include "platform/audio/sound_decoder.h"

#include "platform/audio/sound_format_decoders.h"
#include "platform/audio/stereo_downmix.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {

namespace {

using namespace std::string_view_literals;

// The size test comes first, so a file shorter than offset plus the magic fails before std::equal
// reads past its end; for example, a 10-byte file fails the WAVE test at offset 8.
bool HasAt(const std::vector<uint8_t>& bytes, size_t offset, std::string_view magic) {
    return bytes.size() >= offset + magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<ptrdiff_t>(offset),
                      [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
}

// Samples held in memory, shared by every decoder made over them.
class MemoryDecoder : public SoundDecoder {
public:
    explicit MemoryDecoder(std::shared_ptr<const DecodedSamples> decoded)
        : decoded_(std::move(decoded)) {}
    int32_t Channels() const override { return decoded_->channels; }
    int32_t SampleRate() const override { return decoded_->rate; }
    int64_t TotalFrames() const override {
        return static_cast<int64_t>(decoded_->samples.size()) / decoded_->channels;
    }
    size_t Read(float* out, size_t frames) override {
        // Seek keeps position_ within 0..TotalFrames, so at the end left is 0 and Read returns 0;
        // the clamp also caps count at the frames asked for.
        const int64_t left = TotalFrames() - position_;
        const size_t count = static_cast<size_t>(std::clamp<int64_t>(left, 0, int64_t(frames)));
        const auto first =
            decoded_->samples.begin() + static_cast<ptrdiff_t>(position_ * Channels());
        std::copy(first, first + static_cast<ptrdiff_t>(count) * Channels(), out);
        position_ += static_cast<int64_t>(count);
        return count;
    }
    bool Seek(int64_t frame) override {
        if (frame < 0 || frame > TotalFrames()) {
            return false;
        }
        position_ = frame;
        return true;
    }
    FileLoopArea LoopArea() const override { return decoded_->loop; }

private:
    std::shared_ptr<const DecodedSamples> decoded_;
    int64_t position_ = 0;
};

std::unique_ptr<SoundDecoder> OpenFormatDecoder(SoundBytes bytes) {
    const std::vector<uint8_t>& data = *bytes;
    if ((HasAt(data, 0, "RIFF"sv) || HasAt(data, 0, "RF64"sv)) && HasAt(data, 8, "WAVE"sv)) {
        return OpenWavDecoder(std::move(bytes));
    }
    if (HasAt(data, 0, "OggS"sv)) {
        return IsOggOpus(data) ? OpenOpusDecoder(std::move(bytes))
                               : OpenVorbisDecoder(std::move(bytes));
    }
    // MpegAudioStart returns an optional, so audio found at offset 0 still counts; only no start
    // at all falls through to null.
    if (MpegAudioStart(data)) {
        return OpenMp3Decoder(std::move(bytes));
    }
    return nullptr;
}

} // namespace

std::unique_ptr<SoundDecoder> OpenSoundDecoder(SoundBytes bytes) {
    if (!bytes) {
        return nullptr;
    }
    std::unique_ptr<SoundDecoder> decoder = OpenFormatDecoder(std::move(bytes));
    if (decoder && decoder->Channels() > 2) {
        return DownmixToStereo(std::move(decoder));
    }
    return decoder;
}

std::shared_ptr<const DecodedSamples> DecodeWhole(SoundDecoder& decoder, size_t packedBytes) {
    auto decoded = std::make_shared<DecodedSamples>();
    decoded->channels = decoder.Channels();
    decoded->rate = decoder.SampleRate();
    decoded->loop = decoder.LoopArea();
    std::array<float, 8192> chunk{};
    // With 8192 floats a stereo stream reads 4096 frames per chunk and an eight-channel one 1024.
    const size_t chunkFrames = chunk.size() / static_cast<size_t>(decoded->channels);
    if (!decoder.Seek(0)) {
        return nullptr;
    }
    // Grown chunk by chunk, a long sound's buffer would be copied again at every doubling.
    const int64_t believable = std::min(
        MaxSoundFrames, static_cast<int64_t>(std::min<size_t>(packedBytes, MaxSoundFrames)) *
                            MaxFramesPerPackedByte);
    // packedBytes is capped at MaxSoundFrames before the multiply by 256, which keeps it well
    // inside int64. A 1000-byte file reserves at most 256,000 frames whatever length its header
    // claims, and a negative length reserves nothing. The vector still grows past the reservation
    // if the stream is longer.
    const int64_t expected = std::clamp<int64_t>(decoder.TotalFrames(), 0, believable);
    decoded->samples.reserve(static_cast<size_t>(expected) *
                             static_cast<size_t>(decoded->channels));
    // The loop ends only on a read of 0 frames, so short reads from damaged data keep it going.
    for (;;) {
        const size_t read = decoder.Read(chunk.data(), chunkFrames);
        if (read == 0) {
            break;
        }
        decoded->samples.insert(decoded->samples.end(), chunk.begin(),
                                chunk.begin() + static_cast<ptrdiff_t>(read) * decoded->channels);
        // This is checked after each chunk, so the buffer may pass MaxSoundFrames by up to one
        // chunk before the stream is refused.
        if (static_cast<int64_t>(decoded->samples.size()) / decoded->channels > MaxSoundFrames) {
            return nullptr;
        }
    }
    return decoded;
}

std::unique_ptr<SoundDecoder> OpenMemoryDecoder(std::shared_ptr<const DecodedSamples> decoded) {
    return std::make_unique<MemoryDecoder>(std::move(decoded));
}

} // namespace platform
