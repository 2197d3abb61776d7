// WAV files: RIFF chunks (or RF64, whose sizes past 32 bits stand in a ds64 chunk), PCM of 8, 16,
// 24 or 32 bits or 32- or 64-bit float, plain or in the extensible format, are converted as they
// are read, so the file stays packed in memory. The compressed codings that older games ship
// (ADPCM, G.711, GSM, MPEG audio) are decoded whole by FFmpeg when the sound is opened.

#include "platform/audio/movie_audio.h"
#include "platform/audio/sound_format_decoders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;
// The compressed codings handed to FFmpeg: MS ADPCM, A-law, mu-law, IMA ADPCM, GSM 6.10, MPEG
// layers I and II, MPEG layer III.
constexpr std::array<uint16_t, 7> CodedFormats = {0x0002, 0x0006, 0x0007, 0x0011,
                                                  0x0031, 0x0050, 0x0055};

uint32_t ReadLe(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

uint64_t ReadLe64(const uint8_t* p) {
    return uint64_t{ReadLe(p, 4)} | (uint64_t{ReadLe(p + 4, 4)} << 32);
}

// An RF64 chunk whose size field holds this has its size in the ds64 chunk.
constexpr uint32_t SizeInDs64 = 0xFFFFFFFF;

// The sizes a ds64 chunk gives: the data chunk's, then a table of other chunks by their id.
struct LongSizes {
    std::vector<std::pair<std::array<uint8_t, 4>, uint64_t>> chunks;

    // The size of the chunk of that id, or nothing when the table has none for it.
    std::optional<uint64_t> Of(const uint8_t* id) const {
        for (const auto& [chunk, size] : chunks) {
            if (std::equal(chunk.begin(), chunk.end(), id)) {
                return size;
            }
        }
        return std::nullopt;
    }
};

// The ds64 body: RIFF size, data size and sample count (8 bytes each), the table's length, then
// per entry a chunk id and an 8-byte size. False when it is too short for what it claims.
bool ReadDs64(const uint8_t* body, size_t size, LongSizes& sizes) {
    if (size < 28) {
        return false;
    }
    sizes.chunks.push_back({{'d', 'a', 't', 'a'}, ReadLe64(body + 8)});
    const size_t entries = ReadLe(body + 24, 4);
    if (entries > (size - 28) / 12) {
        return false;
    }
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = body + 28 + i * 12;
        sizes.chunks.push_back({{entry[0], entry[1], entry[2], entry[3]}, ReadLe64(entry + 4)});
    }
    return true;
}

struct WavLayout {
    uint16_t format = 0;
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t bits = 0;
    size_t dataOffset = 0;
    size_t dataSize = 0;
    uint32_t channelMask = 0; // the extensible format's speakers, one bit each; 0 when not given
};

// The speakers of the channels, in the order of the mask's bits (or of the usual masks by count).
std::vector<Speaker> WavSpeakers(uint32_t mask, int32_t channels) {
    using enum Speaker;
    static constexpr std::array<Speaker, 11> MaskBits = {
        FrontLeft, FrontRight, FrontCentre, LowFrequency, BackLeft, BackRight,
        FrontLeft, FrontRight, BackCentre,  SideLeft,     SideRight};
    static constexpr std::array<uint32_t, 9> UsualMasks = {0,    0x4,  0x3,   0x7,  0x33,
                                                           0x37, 0x3F, 0x70F, 0x63F};
    if (mask == 0 && channels < static_cast<int32_t>(UsualMasks.size())) {
        mask = UsualMasks[static_cast<size_t>(channels)];
    }
    std::vector<Speaker> speakers;
    for (size_t bit = 0; bit < 32 && speakers.size() < static_cast<size_t>(channels); ++bit) {
        if ((mask >> bit) & 1) {
            speakers.push_back(bit < MaskBits.size() ? MaskBits[bit] : Other);
        }
    }
    speakers.resize(static_cast<size_t>(channels), Other);
    return speakers;
}

bool LayoutPlayable(const WavLayout& layout) {
    const bool pcm = layout.format == FormatPcm && (layout.bits == 8 || layout.bits == 16 ||
                                                    layout.bits == 24 || layout.bits == 32);
    const bool floats = layout.format == FormatFloat && (layout.bits == 32 || layout.bits == 64);
    return (pcm || floats) && layout.channels >= 1 && layout.channels <= MaxSoundChannels &&
           layout.rate >= MinSoundRate && layout.rate <= MaxSoundRate;
}

// Reads the fmt chunk's fields; false when the chunk is too short for them.
bool ReadFormatChunk(const uint8_t* chunk, size_t size, WavLayout& layout) {
    if (size < 16) {
        return false;
    }
    layout.format = static_cast<uint16_t>(ReadLe(chunk, 2));
    layout.channels = static_cast<int32_t>(ReadLe(chunk + 2, 2));
    layout.rate = static_cast<int32_t>(std::min<uint32_t>(ReadLe(chunk + 4, 4), INT32_MAX));
    layout.bits = static_cast<int32_t>(ReadLe(chunk + 14, 2));
    if (layout.format == FormatExtensible) {
        // The sub-format GUID begins with the plain format tag.
        if (size < 26) {
            return false;
        }
        layout.format = static_cast<uint16_t>(ReadLe(chunk + 24, 2));
        layout.channelMask = ReadLe(chunk + 20, 4);
    }
    return true;
}

// Walks the chunks; nothing when fmt or data is missing or a chunk lies about its size. A data
// chunk cut short by the end of the file plays what is there.
std::optional<WavLayout> ReadLayout(const std::vector<uint8_t>& bytes) {
    const bool rf64 = bytes.size() >= 4 && std::memcmp(bytes.data(), "RF64", 4) == 0;
    LongSizes longSizes;
    WavLayout layout;
    bool haveFormat = false;
    size_t position = 12;
    while (position + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + position;
        uint64_t size = ReadLe(header + 4, 4);
        if (rf64 && size == SizeInDs64) {
            size = longSizes.Of(header).value_or(size);
        }
        const size_t body = position + 8;
        const size_t left = bytes.size() - body;
        if (rf64 && std::memcmp(header, "ds64", 4) == 0) {
            if (size > left || !ReadDs64(bytes.data() + body, size, longSizes)) {
                return std::nullopt;
            }
        } else if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size > left || !ReadFormatChunk(bytes.data() + body, size, layout)) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) {
                return std::nullopt;
            }
            layout.dataOffset = body;
            layout.dataSize = static_cast<size_t>(std::min<uint64_t>(size, left));
            return layout;
        }
        if (size > left) {
            return std::nullopt;
        }
        // Chunks are padded to even sizes.
        position = body + size + (size & 1);
    }
    return std::nullopt;
}

class WavDecoder : public SoundDecoder {
public:
    WavDecoder(SoundBytes bytes, const WavLayout& layout)
        : bytes_(std::move(bytes)), layout_(layout),
          frameBytes_(static_cast<size_t>(layout.channels * (layout.bits / 8))),
          totalFrames_(static_cast<int64_t>(layout.dataSize / frameBytes_)) {}

    int32_t Channels() const override { return layout_.channels; }
    int32_t SampleRate() const override { return layout_.rate; }
    int64_t TotalFrames() const override { return totalFrames_; }
    std::vector<Speaker> Speakers() const override {
        return WavSpeakers(layout_.channelMask, layout_.channels);
    }

    size_t Read(float* out, size_t frames) override {
        const size_t count =
            static_cast<size_t>(std::min<int64_t>(totalFrames_ - position_, int64_t(frames)));
        const uint8_t* in =
            bytes_->data() + layout_.dataOffset + static_cast<size_t>(position_) * frameBytes_;
        const size_t samples = count * static_cast<size_t>(layout_.channels);
        const int width = layout_.bits / 8;
        for (size_t i = 0; i < samples; ++i) {
            out[i] = Sample(in + i * static_cast<size_t>(width));
        }
        position_ += static_cast<int64_t>(count);
        return count;
    }

    bool Seek(int64_t frame) override {
        if (frame < 0 || frame > totalFrames_) {
            return false;
        }
        position_ = frame;
        return true;
    }

private:
    float Sample(const uint8_t* p) const {
        switch (layout_.bits) {
        case 8:
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<int16_t>(ReadLe(p, 2))) / 32768.0f;
        case 24:
            // The 24 bits moved to the top of an int keep their sign.
            return static_cast<float>(static_cast<int32_t>(ReadLe(p, 3) << 8)) / 2147483648.0f;
        case 64: {
            const uint64_t raw = uint64_t{ReadLe(p, 4)} | (uint64_t{ReadLe(p + 4, 4)} << 32);
            double value = 0;
            std::memcpy(&value, &raw, sizeof value);
            return std::isfinite(value) ? static_cast<float>(std::clamp(value, -1.0, 1.0)) : 0.0f;
        }
        default:
            if (layout_.format == FormatFloat) {
                float value = 0;
                const uint32_t raw = ReadLe(p, 4);
                std::memcpy(&value, &raw, sizeof value);
                return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
            }
            return static_cast<float>(static_cast<int32_t>(ReadLe(p, 4))) / 2147483648.0f;
        }
    }

    SoundBytes bytes_;
    WavLayout layout_;
    size_t frameBytes_;
    int64_t totalFrames_;
    int64_t position_ = 0;
};

// Decoded whole: the codings are small beside the samples, and the decoded samples seek exactly.
std::unique_ptr<SoundDecoder> DecodeCodedWav(SoundBytes bytes) {
    const size_t packedBytes = bytes->size();
    std::unique_ptr<SoundDecoder> coded = OpenMovieAudio(std::move(bytes));
    if (!coded) {
        return nullptr;
    }
    std::shared_ptr<const DecodedSamples> decoded = DecodeWhole(*coded, packedBytes);
    if (!decoded || decoded->samples.empty()) {
        return nullptr;
    }
    return OpenMemoryDecoder(std::move(decoded));
}

} // namespace

std::unique_ptr<SoundDecoder> OpenWavDecoder(SoundBytes bytes) {
    const std::optional<WavLayout> layout = ReadLayout(*bytes);
    if (!layout) {
        return nullptr;
    }
    if (std::find(CodedFormats.begin(), CodedFormats.end(), layout->format) != CodedFormats.end()) {
        return DecodeCodedWav(std::move(bytes));
    }
    if (!LayoutPlayable(*layout)) {
        return nullptr;
    }
    return std::make_unique<WavDecoder>(std::move(bytes), *layout);
}

} // namespace platform
