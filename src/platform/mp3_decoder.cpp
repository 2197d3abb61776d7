// MP3 through libmpg123, read from memory. The stream is scanned once at opening so that its length
// is exact and seeks land on the sample; gapless decoding drops the encoder's padding.

#include "platform/sound_format_decoders.h"

#include <algorithm>
#include <cstring>
#include <mpg123.h>
#include <mutex>

namespace platform {

namespace {

struct Mp3MemoryReader {
    SoundBytes bytes;
    size_t position = 0;
};

// Copies at most the bytes left after position, so at the end of the data it returns 0.
mpg123_ssize_t ReadMp3Memory(void* source, void* out, size_t count) {
    auto& reader = *static_cast<Mp3MemoryReader*>(source);
    const size_t n = std::min(count, reader.bytes->size() - reader.position);
    std::memcpy(out, reader.bytes->data() + reader.position, n);
    reader.position += n;
    return static_cast<mpg123_ssize_t>(n);
}

// Any whence other than SEEK_CUR or SEEK_END counts from the start (base 0). A target outside
// 0..size returns -1 and leaves position unchanged; the first two tests keep base + offset from
// overflowing.
off_t SeekMp3Memory(void* source, off_t offset, int whence) {
    auto& reader = *static_cast<Mp3MemoryReader*>(source);
    const auto size = static_cast<off_t>(reader.bytes->size());
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<off_t>(reader.position);
    } else if (whence == SEEK_END) {
        base = size;
    }
    if (offset > size || offset < -size || base + offset < 0 || base + offset > size) {
        return -1;
    }
    reader.position = static_cast<size_t>(base + offset);
    return base + offset;
}

// mpg123_init runs once per process, even when decoders open on several threads; a failure is
// remembered, and every later Open fails.
bool Mp3LibraryReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

class Mp3Decoder : public SoundDecoder {
public:
    explicit Mp3Decoder(SoundBytes bytes) { reader_.bytes = std::move(bytes); }
    ~Mp3Decoder() override {
        if (handle_ != nullptr) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    bool Open() {
        if (!Mp3LibraryReady()) {
            return false;
        }
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr) {
            return false;
        }
        // FORCE_FLOAT makes the library deliver 32-bit floats, which the format check below
        // requires; QUIET keeps it from printing messages.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS | MPG123_QUIET,
                     0.0);
        // reader_ is passed by address as the stream's handle, so it must stay in place for the
        // handle's whole life; the decoder is only handed out through a unique_ptr.
        if (mpg123_replace_reader_handle(handle_, ReadMp3Memory, SeekMp3Memory, nullptr) !=
                MPG123_OK ||
            mpg123_open_handle(handle_, &reader_) != MPG123_OK) {
            return false;
        }
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // Only mono or stereo float streams with a rate within MinSoundRate..MaxSoundRate are
        // accepted.
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
            encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 ||
            rate < MinSoundRate || rate > MaxSoundRate) {
            return false;
        }
        // The format is fixed from here on, so every frame decodes to the same layout.
        mpg123_format_none(handle_);
        mpg123_format(handle_, rate, channels, MPG123_ENC_FLOAT_32);
        // The scan leaves the read position away from the start, hence the seek back to frame 0 in
        // the return below.
        if (mpg123_scan(handle_) != MPG123_OK) {
            return false;
        }
        total_ = mpg123_length(handle_);
        channels_ = channels;
        rate_ = static_cast<int32_t>(rate);
        return total_ > 0 && total_ <= MaxSoundFrames && mpg123_seek(handle_, 0, SEEK_SET) >= 0;
    }

    int32_t Channels() const override { return channels_; }
    int32_t SampleRate() const override { return rate_; }
    int64_t TotalFrames() const override { return total_; }

    // mpg123_read counts bytes, and got / frameBytes turns them into whole frames. Example: for
    // stereo, frameBytes is 8, so 4096 bytes are 512 frames.
    size_t Read(float* out, size_t frames) override {
        const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels_);
        size_t done = 0;
        while (done < frames) {
            size_t got = 0;
            const int result = mpg123_read(handle_, out + done * static_cast<size_t>(channels_),
                                           (frames - done) * frameBytes, &got);
            done += got / frameBytes;
            // A format change reported without data is skipped; since Open fixed the format,
            // decoding goes on in the same layout.
            if (result == MPG123_NEW_FORMAT && got == 0) {
                continue;
            }
            if (result != MPG123_OK || got == 0) {
                break; // the end, or damaged data: what was read plays
            }
        }
        // Decoded floats may go past full scale, so they are clamped to -1..1 before they reach
        // the mixer.
        std::for_each(out, out + done * static_cast<size_t>(channels_),
                      [](float& sample) { sample = std::clamp(sample, -1.0f, 1.0f); });
        return done;
    }

    // Frame total_ itself is allowed and places the stream at its end.
    bool Seek(int64_t frame) override {
        return frame >= 0 && frame <= total_ &&
               mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
    }

private:
    Mp3MemoryReader reader_;
    mpg123_handle* handle_ = nullptr;
    int32_t channels_ = 0;
    int32_t rate_ = 0;
    int64_t total_ = 0;
};

} // namespace

// Null when the bytes are not an MP3 stream that Open accepts; the half-opened decoder is freed by
// its destructor.
std::unique_ptr<SoundDecoder> OpenMp3Decoder(SoundBytes bytes) {
    auto decoder = std::make_unique<Mp3Decoder>(std::move(bytes));
    if (!decoder->Open()) {
        return nullptr;
    }
    return decoder;
}

} // namespace platform
