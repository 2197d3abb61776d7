#include "platform/audio/vorbis_packet_decoder.h"

#include "platform/audio/movie_demuxer.h"
#include "platform/audio/ogg_packets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace platform {

namespace {

// The identification, comment and setup headers come first.
constexpr size_t HeaderPackets = 3;

struct CodecFree {
    void operator()(AVCodecContext* codec) const { Ffmpeg().avcodec_free_context(&codec); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { Ffmpeg().av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { Ffmpeg().av_packet_free(&packet); }
};
struct BufferFree {
    void operator()(AVBufferRef* buffer) const { Ffmpeg().av_buffer_unref(&buffer); }
};

Speaker SpeakerOf(AVChannel channel) {
    switch (channel) {
    case AV_CHAN_FRONT_LEFT:
        return Speaker::FrontLeft;
    case AV_CHAN_FRONT_RIGHT:
        return Speaker::FrontRight;
    case AV_CHAN_FRONT_CENTER:
        return Speaker::FrontCentre;
    case AV_CHAN_LOW_FREQUENCY:
        return Speaker::LowFrequency;
    case AV_CHAN_BACK_LEFT:
        return Speaker::BackLeft;
    case AV_CHAN_BACK_RIGHT:
        return Speaker::BackRight;
    case AV_CHAN_BACK_CENTER:
        return Speaker::BackCentre;
    case AV_CHAN_SIDE_LEFT:
        return Speaker::SideLeft;
    case AV_CHAN_SIDE_RIGHT:
        return Speaker::SideRight;
    default:
        return Speaker::Other;
    }
}

// The bytes belong to the decoder's packet store, which outlives every reference.
void KeepBytes(void* /*opaque*/, uint8_t* /*data*/) {}

void PutLacedSize(std::vector<uint8_t>& out, size_t size) {
    for (; size >= 255; size -= 255) {
        out.push_back(255);
    }
    out.push_back(static_cast<uint8_t>(size));
}

// The three headers in the decoder's setup format: a count less one, two laced sizes, the
// headers back to back.
std::vector<uint8_t> HeaderSetup(const OggPackets& stream) {
    std::vector<uint8_t> setup{2};
    PutLacedSize(setup, stream.packets[0].size);
    PutLacedSize(setup, stream.packets[1].size);
    for (size_t i = 0; i < HeaderPackets; ++i) {
        const OggPacket& packet = stream.packets[i];
        const auto first = stream.bytes.begin() + static_cast<ptrdiff_t>(packet.offset);
        setup.insert(setup.end(), first, first + static_cast<ptrdiff_t>(packet.size));
    }
    return setup;
}

class VorbisPacketDecoder : public SoundDecoder {
public:
    explicit VorbisPacketDecoder(const VorbisFacts& facts) : facts_(facts) {}

    bool Open(const std::vector<uint8_t>& file) {
        if (!MovieLibraryReady()) {
            return false;
        }
        stream_ = ReadOggPackets(file);
        if (stream_.packets.size() <= HeaderPackets) {
            return false;
        }
        // The decoder reads a little past a packet's end; the packets are then handed over as
        // parts of one shared buffer, so that sending one does not copy it.
        stream_.bytes.resize(stream_.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packetBytes_.reset(Ffmpeg().av_buffer_create(stream_.bytes.data(), stream_.bytes.size(),
                                                     KeepBytes, nullptr, AV_BUFFER_FLAG_READONLY));
        const AVCodec* vorbis = Ffmpeg().avcodec_find_decoder(AV_CODEC_ID_VORBIS);
        codec_.reset(vorbis == nullptr ? nullptr : Ffmpeg().avcodec_alloc_context3(vorbis));
        frame_.reset(Ffmpeg().av_frame_alloc());
        packet_.reset(Ffmpeg().av_packet_alloc());
        if (!packetBytes_ || !codec_ || !frame_ || !packet_) {
            return false;
        }
        const std::vector<uint8_t> setup = HeaderSetup(stream_);
        codec_->extradata =
            static_cast<uint8_t*>(Ffmpeg().av_mallocz(setup.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (codec_->extradata == nullptr) {
            return false;
        }
        std::copy(setup.begin(), setup.end(), codec_->extradata);
        codec_->extradata_size = static_cast<int>(setup.size());
        if (Ffmpeg().avcodec_open2(codec_.get(), vorbis, nullptr) < 0 ||
            codec_->sample_fmt != AV_SAMPLE_FMT_FLTP || codec_->sample_rate != facts_.rate ||
            codec_->ch_layout.nb_channels != facts_.channels) {
            return false;
        }
        return FindFirstSample() && Seek(0);
    }

    int32_t Channels() const override { return facts_.channels; }
    int32_t SampleRate() const override { return facts_.rate; }
    int64_t TotalFrames() const override { return facts_.totalFrames; }
    FileLoopArea LoopArea() const override { return facts_.loop; }
    // Of more than two channels FFmpeg gives its own order, which its layout names.
    std::vector<Speaker> Speakers() const override {
        std::vector<Speaker> speakers;
        for (int c = 0; c < codec_->ch_layout.nb_channels; ++c) {
            speakers.push_back(SpeakerOf(Ffmpeg().av_channel_layout_channel_from_index(
                &codec_->ch_layout, static_cast<unsigned>(c))));
        }
        return speakers;
    }

    size_t Read(float* out, size_t frames) override {
        const auto width = static_cast<size_t>(facts_.channels);
        size_t done = 0;
        while (done < frames && position_ < facts_.totalFrames) {
            if (used_ >= frame_->nb_samples && !DecodeNext()) {
                break; // the end of the packets, or damaged data: what was read plays
            }
            const auto left = static_cast<int64_t>(frame_->nb_samples - used_);
            if (skip_ > 0) {
                const int64_t skipped = std::min(skip_, left);
                skip_ -= skipped;
                used_ += static_cast<int>(skipped);
                continue;
            }
            const auto count = static_cast<size_t>(std::min(
                {left, static_cast<int64_t>(frames - done), facts_.totalFrames - position_}));
            Interleave(out + done * width, count);
            done += count;
            used_ += static_cast<int>(count);
            position_ += static_cast<int64_t>(count);
        }
        return done;
    }

    // Starts at the last page end at or before the frame: the packet that ends that page primes
    // the decoder, and the next one's samples begin at the page's granule position.
    bool Seek(int64_t frame) override {
        if (frame < 0 || frame > facts_.totalFrames) {
            return false;
        }
        size_t prime = HeaderPackets;
        int64_t start = firstSample_;
        for (size_t i = stream_.packets.size(); i-- > HeaderPackets;) {
            const int64_t granule = stream_.packets[i].granule - origin_;
            if (stream_.packets[i].granule >= 0 && granule >= 0 && granule <= frame) {
                prime = i;
                start = granule;
                break;
            }
        }
        Ffmpeg().avcodec_flush_buffers(codec_.get());
        Ffmpeg().av_frame_unref(frame_.get());
        used_ = 0;
        next_ = prime;
        if (!DecodeNext() || frame_->nb_samples != 0) {
            return false; // a priming packet gives no samples
        }
        position_ = frame;
        skip_ = frame - start;
        return true;
    }

private:
    // Count frames of frame_ from used_ on into out, interleaved and clamped to the sample range.
    void Interleave(float* out, size_t count) const {
        const auto plane = [this](size_t c) {
            return reinterpret_cast<const float*>(frame_->extended_data[c]) + used_;
        };
        if (facts_.channels == 1) {
            const float* from = plane(0);
            for (size_t i = 0; i < count; ++i) {
                out[i] = std::clamp(from[i], -1.0f, 1.0f);
            }
            return;
        }
        if (facts_.channels == 2) {
            const float* left = plane(0);
            const float* right = plane(1);
            for (size_t i = 0; i < count; ++i) {
                out[2 * i] = std::clamp(left[i], -1.0f, 1.0f);
                out[2 * i + 1] = std::clamp(right[i], -1.0f, 1.0f);
            }
            return;
        }
        const auto width = static_cast<size_t>(facts_.channels);
        for (size_t c = 0; c < width; ++c) {
            const float* from = plane(c);
            for (size_t i = 0; i < count; ++i) {
                out[i * width + c] = std::clamp(from[i], -1.0f, 1.0f);
            }
        }
    }

    // Decodes the next packet into frame_; false at the end or on damage.
    bool DecodeNext() {
        Ffmpeg().av_frame_unref(frame_.get());
        used_ = 0;
        while (next_ < stream_.packets.size()) {
            const OggPacket& packet = stream_.packets[next_++];
            packet_->buf = packetBytes_.get();
            packet_->data = stream_.bytes.data() + packet.offset;
            packet_->size = static_cast<int>(packet.size);
            const int sent = Ffmpeg().avcodec_send_packet(codec_.get(), packet_.get());
            // The decoder took its own reference; packet_ never owns the buffer.
            packet_->buf = nullptr;
            if (sent < 0) {
                return false;
            }
            const int received = Ffmpeg().avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == 0) {
                return frame_->format == AV_SAMPLE_FMT_FLTP &&
                       frame_->ch_layout.nb_channels == facts_.channels;
            }
            if (received != AVERROR(EAGAIN)) {
                return false;
            }
            // The packet gave no samples (the first after a start): it still counts as decoded.
            return true;
        }
        return false;
    }

    // Where the first sample stands. Streams cut out of a longer one begin past position 0: their
    // first page ends at a granule position above the samples it gives, and the difference is
    // where the stream begins; positions and the length count from there. A first page that ends
    // below the samples it gives marks the difference as samples to drop at the start: position 0
    // is the first sample after them, and the last page's position is the length. A first page
    // that is also the last may only hold fewer samples than were decoded: its end is cut off.
    bool FindFirstSample() {
        if (!Seek(0)) {
            return false;
        }
        size_t firstEnd = HeaderPackets;
        while (firstEnd < stream_.packets.size() && stream_.packets[firstEnd].granule < 0) {
            ++firstEnd;
        }
        if (firstEnd == stream_.packets.size()) {
            return false;
        }
        int64_t made = 0;
        while (next_ <= firstEnd) {
            if (!DecodeNext()) {
                return false;
            }
            made += frame_->nb_samples;
        }
        const int64_t granule = stream_.packets[firstEnd].granule;
        if (IsLastPageEnd(firstEnd)) {
            return made >= granule && granule == facts_.totalFrames;
        }
        int64_t last = granule;
        for (const OggPacket& packet : stream_.packets) {
            last = std::max(last, packet.granule);
        }
        if (made > granule) {
            firstSample_ = granule - made;
            facts_.totalFrames = last;
            return true;
        }
        origin_ = granule - made;
        if (origin_ > 0) {
            // libvorbisfile counts such a stream's length otherwise; the last page's position
            // says where it ends.
            // A loop that ran to the end, or past it, runs to the end still.
            if (facts_.loop.end == facts_.totalFrames || facts_.loop.end > last - origin_) {
                facts_.loop.end = last - origin_;
            }
            facts_.totalFrames = last - origin_;
        }
        return true;
    }

    bool IsLastPageEnd(size_t packet) const {
        for (size_t i = packet + 1; i < stream_.packets.size(); ++i) {
            if (stream_.packets[i].granule >= 0) {
                return false;
            }
        }
        return true;
    }

    VorbisFacts facts_;
    OggPackets stream_;
    // stream_.bytes as FFmpeg's buffer; declared after stream_, so released before it.
    std::unique_ptr<AVBufferRef, BufferFree> packetBytes_;
    std::unique_ptr<AVCodecContext, CodecFree> codec_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    size_t next_ = 0;  // the next packet to decode
    int used_ = 0;     // samples of frame_ already read or skipped
    int64_t skip_ = 0; // samples still to drop after a seek
    int64_t position_ = 0;
    int64_t origin_ = 0; // the granule position of the first sample
    // The position of the first decoded sample: below 0 by the samples dropped at the start.
    int64_t firstSample_ = 0;
};

} // namespace

std::unique_ptr<SoundDecoder> OpenVorbisPacketDecoder(const std::vector<uint8_t>& file,
                                                      const VorbisFacts& facts) {
    auto decoder = std::make_unique<VorbisPacketDecoder>(facts);
    if (!decoder->Open(file)) {
        return nullptr;
    }
    return decoder;
}

} // namespace platform
