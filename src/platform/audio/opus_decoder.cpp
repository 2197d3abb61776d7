// Ogg Opus through opusfile, read from memory. Opus always decodes at 48 kHz.

#include "platform/audio/sound_format_decoders.h"

#include <algorithm>
#include <cstring>
#include <opusfile.h>

namespace platform {

namespace {

constexpr int32_t OpusRate = 48000;

class OpusDecoder : public SoundDecoder {
public:
    explicit OpusDecoder(SoundBytes bytes) : bytes_(std::move(bytes)) {}
    ~OpusDecoder() override {
        if (file_ != nullptr) {
            op_free(file_);
        }
    }
    OpusDecoder(const OpusDecoder&) = delete;
    OpusDecoder& operator=(const OpusDecoder&) = delete;

    bool Open() {
        int error = 0;
        file_ = op_open_memory(bytes_->data(), bytes_->size(), &error);
        if (file_ == nullptr || op_link_count(file_) != 1) {
            return false;
        }
        channels_ = op_channel_count(file_, -1);
        total_ = op_pcm_total(file_, -1);
        return channels_ >= 1 && channels_ <= MaxSoundChannels && total_ >= 0 &&
               total_ <= MaxSoundFrames;
    }

    int32_t Channels() const override { return channels_; }
    int32_t SampleRate() const override { return OpusRate; }
    int64_t TotalFrames() const override { return total_; }

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && !atEnd_) {
            const size_t room = (frames - done) * static_cast<size_t>(channels_);
            const int got =
                op_read_float(file_, out + done * static_cast<size_t>(channels_),
                              static_cast<int>(std::min<size_t>(room, 1 << 20)), nullptr);
            if (got <= 0) {
                break; // the end, or damaged data: what was read plays
            }
            done += static_cast<size_t>(got);
        }
        std::for_each(out, out + done * static_cast<size_t>(channels_),
                      [](float& sample) { sample = std::clamp(sample, -1.0f, 1.0f); });
        return done;
    }

    // opusfile seeks only to a sample it holds; the end itself is where nothing more is read.
    bool Seek(int64_t frame) override {
        if (frame < 0 || frame > total_) {
            return false;
        }
        atEnd_ = frame == total_;
        return atEnd_ || op_pcm_seek(file_, frame) == 0;
    }

private:
    SoundBytes bytes_;
    OggOpusFile* file_ = nullptr;
    int32_t channels_ = 0;
    int64_t total_ = 0;
    bool atEnd_ = false; // sought to the end
};

} // namespace

bool IsOggOpus(const std::vector<uint8_t>& bytes) {
    // The first page's header is 27 bytes plus one lacing byte per segment; its first packet
    // follows.
    if (bytes.size() < 27) {
        return false;
    }
    const size_t packet = 27 + bytes[26];
    constexpr char magic[] = "OpusHead";
    return bytes.size() >= packet + 8 && std::memcmp(bytes.data() + packet, magic, 8) == 0;
}

std::unique_ptr<SoundDecoder> OpenOpusDecoder(SoundBytes bytes) {
    auto decoder = std::make_unique<OpusDecoder>(std::move(bytes));
    if (!decoder->Open()) {
        return nullptr;
    }
    return decoder;
}

} // namespace platform
