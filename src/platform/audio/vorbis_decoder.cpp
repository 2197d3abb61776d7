// Ogg Vorbis through libvorbisfile, read from memory; the comments give the loop area.

#include "platform/audio/loop_comments.h"
#include "platform/audio/sound_format_decoders.h"
#include "platform/audio/vorbis_packet_decoder.h"

#include <algorithm>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace platform {

namespace {

// The in-memory source behind the libvorbisfile callbacks; position is a byte offset that
// SeekMemory keeps within 0..bytes->size().
struct MemoryReader {
    SoundBytes bytes;
    size_t position = 0;
};

// Copies whole items only, as fread does: a trailing partial item stays unread, and 0 is returned
// once fewer than size bytes are left.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto& reader = *static_cast<MemoryReader*>(source);
    if (size == 0) {
        return 0;
    }
    // Cannot wrap, since position never exceeds the size.
    const size_t left = reader.bytes->size() - reader.position;
    const size_t items = std::min(count, left / size);
    std::memcpy(out, reader.bytes->data() + reader.position, items * size);
    reader.position += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& reader = *static_cast<MemoryReader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader.bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(reader.position);
    } else if (whence == SEEK_END) {
        base = size;
    }
    // Bounding offset by the size first keeps base + offset from overflowing; a rejected seek
    // leaves the position as it was. With size 100 and position 40, SEEK_CUR by -50 lands at -10
    // and fails.
    if (offset > size || offset < -size || base + offset < 0 || base + offset > size) {
        return -1;
    }
    reader.position = static_cast<size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

// Open must succeed before any other call; all reads go through reader_, which owns the file's
// bytes.
class VorbisDecoder : public SoundDecoder {
public:
    explicit VorbisDecoder(SoundBytes bytes) { reader_.bytes = std::move(bytes); }
    ~VorbisDecoder() override {
        if (open_) {
            ov_clear(&file_);
        }
    }
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    bool Open() {
        // No close callback: the reader holds memory, not a handle.
        const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        if (ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) != 0) {
            return false;
        }
        // Set before the checks below, so that a rejected stream is still cleared by the
        // destructor.
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        total_ = ov_pcm_total(&file_, -1);
        // A file of more than one logical stream is refused, as are lengths and formats outside
        // the platform limits.
        if (info == nullptr || info->channels < 1 || info->channels > MaxSoundChannels ||
            info->rate < MinSoundRate || info->rate > MaxSoundRate || total_ < 0 ||
            total_ > MaxSoundFrames || ov_streams(&file_) != 1) {
            return false;
        }
        channels_ = info->channels;
        rate_ = static_cast<int32_t>(info->rate);
        ReadLoopArea();
        return true;
    }

    // The facts handed to the packet decoder.
    VorbisFacts Facts() const { return {channels_, rate_, total_, loop_}; }

    int32_t Channels() const override { return channels_; }
    int32_t SampleRate() const override { return rate_; }
    int64_t TotalFrames() const override { return total_; }
    FileLoopArea LoopArea() const override { return loop_; }

    // out must hold frames x Channels() floats; libvorbisfile gives one array per channel, which
    // is interleaved here, and samples are clamped to -1..1.
    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&file_, &pcm, static_cast<int>(frames - done), &section);
            if (got <= 0) {
                break; // the end, or damaged data: what was read plays
            }
            for (long i = 0; i < got; ++i) {
                for (int32_t c = 0; c < channels_; ++c) {
                    out[(done + static_cast<size_t>(i)) * static_cast<size_t>(channels_) +
                        static_cast<size_t>(c)] = std::clamp(pcm[c][i], -1.0f, 1.0f);
                }
            }
            done += static_cast<size_t>(got);
        }
        return done;
    }

    bool Seek(int64_t frame) override {
        // Seeking to total_ itself is allowed and leaves nothing to read.
        return frame >= 0 && frame <= total_ && ov_pcm_seek(&file_, frame) == 0;
    }

private:
    void ReadLoopArea() {
        const vorbis_comment* comment = ov_comment(&file_, -1);
        if (comment == nullptr) {
            return;
        }
        std::vector<std::string_view> texts;
        for (int i = 0; i < comment->comments; ++i) {
            // A negative length is taken as an empty comment.
            texts.emplace_back(comment->user_comments[i],
                               static_cast<size_t>(std::max(comment->comment_lengths[i], 0)));
        }
        loop_ = LoopAreaFromComments(texts, total_);
    }

    MemoryReader reader_;
    OggVorbis_File file_{};
    bool open_ = false;
    int32_t channels_ = 0;
    int32_t rate_ = 0;
    int64_t total_ = 0;
    FileLoopArea loop_;
};

} // namespace

std::unique_ptr<SoundDecoder> OpenVorbisDecoder(SoundBytes bytes) {
    // bytes is passed as an lvalue, so it still holds the file for the packet decoder below.
    auto decoder = std::make_unique<VorbisDecoder>(bytes);
    if (!decoder->Open()) {
        return nullptr;
    }
    // libvorbisfile has checked the stream and read its facts; the samples come faster from the
    // packet decoder, where the stream allows it.
    if (auto faster = OpenVorbisPacketDecoder(*bytes, decoder->Facts())) {
        // The libvorbisfile decoder is released here and the packet decoder plays instead.
        return faster;
    }
    // The fallback when the packet decoder refuses the stream.
    return decoder;
}

} // namespace platform
