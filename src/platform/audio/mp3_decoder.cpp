// MP3 through libmpg123, read from memory. The stream is scanned once at opening so that its length
// is exact and seeks land on the sample; gapless decoding drops the encoder's padding. Bytes
// before the first frame that are no tag are skipped by finding a run of frames.

#include "platform/audio/sound_format_decoders.h"

#include <algorithm>
#include <cstring>
#include <mpg123.h>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// A layer III frame's data may begin up to 511 bytes back, in earlier frames: at 8 kbit/s that is
// 20 frames. So many frames before a seek target are decoded first, so that its samples come out
// as a decode from the start gives them.
constexpr long SeekPrimingFrames = 24;
// Frames in a row that mark the start of the stream after bytes that are no tag.
constexpr int FramesInARow = 4;
// How far into the file the first frame is looked for.
constexpr size_t FrameSearchBytes = size_t{1} << 20;

struct FrameHeader {
    int version = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;   // 1, 2 or 3
    int rate = 0;
    size_t length = 0;
};

// The frame header at the bytes; nothing when they are no valid header (free bit rate included).
std::optional<FrameHeader> ReadFrameHeader(const uint8_t* p) {
    static constexpr int BitRates[5][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},    // 2, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},         // 2, II/III
    };
    static constexpr int Rates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    FrameHeader header;
    header.version = (p[1] >> 3) & 3;
    header.layer = 4 - ((p[1] >> 1) & 3);
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (header.version == 1 || header.layer == 4 || rateIndex == 3) {
        return std::nullopt;
    }
    const bool mpeg1 = header.version == 3;
    const int table = mpeg1 ? header.layer - 1 : (header.layer == 1 ? 3 : 4);
    const int bitRate = BitRates[table][bitRateIndex] * 1000;
    header.rate = Rates[header.version][rateIndex];
    if (bitRate == 0) {
        return std::nullopt;
    }
    const int padding = (p[2] >> 1) & 1;
    if (header.layer == 1) {
        header.length = static_cast<size_t>((12 * bitRate / header.rate + padding) * 4);
    } else {
        const int factor = header.layer == 3 && !mpeg1 ? 72 : 144;
        header.length = static_cast<size_t>(factor * bitRate / header.rate + padding);
    }
    return header;
}

bool FramesFollow(const std::vector<uint8_t>& bytes, size_t at) {
    std::optional<FrameHeader> first;
    for (int i = 0; i < FramesInARow; ++i) {
        if (at + 4 > bytes.size()) {
            return false;
        }
        const std::optional<FrameHeader> header = ReadFrameHeader(bytes.data() + at);
        if (!header || (first && (header->version != first->version ||
                                  header->layer != first->layer || header->rate != first->rate))) {
            return false;
        }
        first = first ? first : header;
        at += header->length;
    }
    return true;
}

struct Mp3MemoryReader {
    SoundBytes bytes;
    size_t start = 0; // where the stream begins; the decoder sees nothing before it
    size_t position = 0;
    size_t Size() const { return bytes->size() - start; }
};

mpg123_ssize_t ReadMp3Memory(void* source, void* out, size_t count) {
    auto& reader = *static_cast<Mp3MemoryReader*>(source);
    const size_t n = std::min(count, reader.Size() - reader.position);
    std::memcpy(out, reader.bytes->data() + reader.start + reader.position, n);
    reader.position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekMp3Memory(void* source, off_t offset, int whence) {
    auto& reader = *static_cast<Mp3MemoryReader*>(source);
    const auto size = static_cast<off_t>(reader.Size());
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

bool Mp3LibraryReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

class Mp3Decoder : public SoundDecoder {
public:
    Mp3Decoder(SoundBytes bytes, size_t start) {
        reader_.bytes = std::move(bytes);
        reader_.start = start;
    }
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
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS | MPG123_QUIET,
                     0.0);
        mpg123_param(handle_, MPG123_PREFRAMES, SeekPrimingFrames, 0.0);
        if (mpg123_replace_reader_handle(handle_, ReadMp3Memory, SeekMp3Memory, nullptr) !=
                MPG123_OK ||
            mpg123_open_handle(handle_, &reader_) != MPG123_OK) {
            return false;
        }
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
            encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 ||
            rate < MinSoundRate || rate > MaxSoundRate) {
            return false;
        }
        // The format is fixed from here on, so every frame decodes to the same layout.
        mpg123_format_none(handle_);
        mpg123_format(handle_, rate, channels, MPG123_ENC_FLOAT_32);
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

    size_t Read(float* out, size_t frames) override {
        const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels_);
        size_t done = 0;
        while (done < frames) {
            size_t got = 0;
            const int result = mpg123_read(handle_, out + done * static_cast<size_t>(channels_),
                                           (frames - done) * frameBytes, &got);
            done += got / frameBytes;
            if (result == MPG123_NEW_FORMAT && got == 0) {
                continue;
            }
            if (result != MPG123_OK || got == 0) {
                break; // the end, or damaged data: what was read plays
            }
        }
        std::for_each(out, out + done * static_cast<size_t>(channels_),
                      [](float& sample) { sample = std::clamp(sample, -1.0f, 1.0f); });
        return done;
    }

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

std::optional<size_t> MpegAudioStart(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        return 0; // the decoder skips the tag itself
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0) {
        return 0;
    }
    const size_t end = std::min(bytes.size(), FrameSearchBytes);
    for (size_t at = 1; at + 4 <= end; ++at) {
        if (bytes[at] == 0xFF && FramesFollow(bytes, at)) {
            return at;
        }
    }
    return std::nullopt;
}

std::unique_ptr<SoundDecoder> OpenMp3Decoder(SoundBytes bytes) {
    const std::optional<size_t> start = MpegAudioStart(*bytes);
    if (!start) {
        return nullptr;
    }
    auto decoder = std::make_unique<Mp3Decoder>(std::move(bytes), *start);
    if (!decoder->Open()) {
        return nullptr;
    }
    return decoder;
}

} // namespace platform
