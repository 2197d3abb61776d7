/*
 * Decodes a movie's audio stream out of memory, as the mixer asks for samples. Open reads the
 * stream once to survey packet stamps for the length and once to decode a first frame, whose
 * timestamp sets sample 0 (originFrames_); a Restart follows each pass, leaving a fresh demuxer
 * and decoder at the start. Read copies from pending_, the current converted frame, and calls Fill
 * to decode and convert the next one. Seek restarts, seeks the container near the target and sets
 * skipTo_ so that Convert drops the samples before it. Positions are sample frames at the stream's
 * rate, counted from the first decoded frame.
 */
#include "platform/audio/movie_audio.h"

#include "platform/audio/movie_demuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Each deleter passes the pointer's address, because the FFmpeg free functions take a pointer to
// the pointer they free.
struct PacketDeleter {
    void operator()(AVPacket* packet) const { Ffmpeg().av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { Ffmpeg().av_frame_free(&frame); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { Ffmpeg().avcodec_free_context(&codec); }
};
struct ConverterDeleter {
    void operator()(SwrContext* converter) const { Ffmpeg().swr_free(&converter); }
};

// Decoded samples converted to interleaved floats in the output channels, each frame at its own
// sample index from the start of the stream.
class MovieAudioDecoder final : public SoundDecoder {
public:
    explicit MovieAudioDecoder(SoundBytes file) : file_(std::move(file)) {}

    bool Open() {
        if (!Restart()) {
            return false;
        }
        const AVCodecParameters& parameters = *demuxer_->Stream()->codecpar;
        rate_ = parameters.sample_rate;
        // The rate must lie within the bounds from sound_decoder.h, and a stream reporting no
        // channels is refused.
        if (rate_ < MinSoundRate || rate_ > MaxSoundRate || parameters.ch_layout.nb_channels < 1) {
            return false;
        }
        // More than two channels become stereo; the converter mixes them down to the default
        // two-channel layout.
        channels_ = parameters.ch_layout.nb_channels >= 2 ? 2 : 1;
        // The survey reads the demuxer to its end, which is why another Restart follows.
        totalFrames_ = SurveyLength();
        if (totalFrames_ <= 0 || totalFrames_ > MaxSoundFrames || !Restart()) {
            return false;
        }
        // The first decoded frame's stamp counts as time 0.
        originKnown_ = false;
        // Fill decodes one frame to fix originFrames_ and fails Open if none decodes; Restart
        // leaves originKnown_ set, so every later seek keeps this origin.
        return Fill() && Restart();
    }

    int32_t Channels() const override { return channels_; }
    int32_t SampleRate() const override { return rate_; }
    int64_t TotalFrames() const override { return totalFrames_; }

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        while (done < frames) {
            // used_ and pending_.size() / Width() both count frames, so this refills only once
            // every converted frame has been handed out.
            if (used_ >= pending_.size() / Width() && !Fill()) {
                break;
            }
            const size_t ready = pending_.size() / Width() - used_;
            const size_t take = std::min(ready, frames - done);
            std::memcpy(out + done * Width(), pending_.data() + used_ * Width(),
                        take * Width() * sizeof(float));
            used_ += take;
            done += take;
        }
        // The survey may have found the stream a little longer than it decodes: pad with silence
        // up to the length the mixer was told.
        position_ += static_cast<int64_t>(done);
        // Example: at position 980 of a 1000-frame length, a request for 20 that decodes only 10
        // reaches 990, pads 10 frames of silence and returns 20; the next Read returns 0.
        if (done < frames && position_ < totalFrames_) {
            const size_t pad =
                std::min(frames - done, static_cast<size_t>(totalFrames_ - position_));
            std::fill(out + done * Width(), out + (done + pad) * Width(), 0.0f);
            done += pad;
            position_ += static_cast<int64_t>(pad);
        }
        return done;
    }

    bool Seek(int64_t frame) override {
        // A target equal to the length is allowed; every seek starts from a fresh demuxer and
        // decoder.
        if (frame < 0 || frame > totalFrames_ || !Restart()) {
            return false;
        }
        position_ = 0;
        if (frame > 0) {
            const AVStream& stream = *demuxer_->Stream();
            // The origin subtracted in Convert is added back before converting to the stream's
            // time base: at 48000 Hz with a 1/90000 base, frame 48000 and origin 0 give stamp
            // 90000.
            const int64_t stamp = Ffmpeg().av_rescale_q(frame + originFrames_, AVRational{1, rate_},
                                                        stream.time_base);
            // A failed container seek leaves it at the start; skipping then reaches the frame.
            if (Ffmpeg().av_seek_frame(demuxer_->format, demuxer_->stream, stamp,
                                       AVSEEK_FLAG_BACKWARD) >= 0) {
                Ffmpeg().avcodec_flush_buffers(codec_.get());
            }
        }
        // Convert drops every sample stamped before skipTo_; with no container seek, decoding from
        // the start reaches the same frame.
        skipTo_ = frame;
        position_ = frame;
        return true;
    }

private:
    size_t Width() const { return static_cast<size_t>(channels_); }

    // Rewinds by rebuilding the demuxer and the codec; totalFrames_, originFrames_ and
    // originKnown_ are left as they are.
    bool Restart() {
        demuxer_ = std::make_unique<MovieDemuxer>();
        if (!demuxer_->Open(*file_, AVMEDIA_TYPE_AUDIO) || !OpenCodec()) {
            return false;
        }
        pending_.clear();
        used_ = 0;
        nextFrame_ = 0;
        skipTo_ = 0;
        position_ = 0;
        drained_ = false;
        return true;
    }

    bool OpenCodec() {
        const AVStream& stream = *demuxer_->Stream();
        const AVCodec* decoder = Ffmpeg().avcodec_find_decoder(stream.codecpar->codec_id);
        if (decoder == nullptr) {
            return false;
        }
        codec_.reset(Ffmpeg().avcodec_alloc_context3(decoder));
        if (!codec_ || Ffmpeg().avcodec_parameters_to_context(codec_.get(), stream.codecpar) < 0) {
            return false;
        }
        // The codec runs no worker threads of its own and decodes on the calling thread.
        codec_->thread_count = 1;
        if (Ffmpeg().avcodec_open2(codec_.get(), decoder, nullptr) < 0) {
            return false;
        }
        // A new packet and frame come with each new codec, and the converter is dropped so the
        // next decoded frame builds one for its own format.
        packet_.reset(Ffmpeg().av_packet_alloc());
        frame_.reset(Ffmpeg().av_frame_alloc());
        converter_.reset();
        return packet_ && frame_;
    }

    // The end of the last audio packet, in sample frames from the first one's start; read from
    // the packets without decoding, bounded by the file.
    int64_t SurveyLength() {
        const AVRational timeBase = demuxer_->Stream()->time_base;
        int64_t first = std::numeric_limits<int64_t>::max();
        int64_t end = std::numeric_limits<int64_t>::min();
        while (Ffmpeg().av_read_frame(demuxer_->format, packet_.get()) >= 0) {
            // The presentation stamp is preferred, and the decoding stamp is used when there is
            // none.
            const int64_t stamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            // Only stamped packets of the chosen stream count, and stamps outside these bounds are
            // ignored.
            if (packet_->stream_index == demuxer_->stream && stamp != AV_NOPTS_VALUE &&
                stamp < std::numeric_limits<int64_t>::max() / 2 && stamp > -(int64_t{1} << 60)) {
                const AVRational samples{1, rate_};
                first = std::min(first, Ffmpeg().av_rescale_q(stamp, timeBase, samples));
                // Example: time base 1/1000, rate 44100, first stamp 0, last packet at 1000 with
                // duration 24: end becomes 1024 ms, rescaled to 45158 frames.
                end = std::max(
                    end, Ffmpeg().av_rescale_q(stamp + std::max<int64_t>(0, packet_->duration),
                                               timeBase, samples));
            }
            Ffmpeg().av_packet_unref(packet_.get());
        }
        // A stream with no usable stamps gives 0, which Open refuses.
        return end > first ? end - first : 0;
    }

    // The library takes the input layout as a pointer to non-const.
    bool MakeConverter(AVFrame& frame) {
        AVChannelLayout out{};
        // The output is packed floats at the stream's own rate, so the converter changes only the
        // sample format and the channel layout.
        Ffmpeg().av_channel_layout_default(&out, channels_);
        SwrContext* made = nullptr;
        const int result = Ffmpeg().swr_alloc_set_opts2(
            &made, &out, AV_SAMPLE_FMT_FLT, rate_, &frame.ch_layout,
            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        Ffmpeg().av_channel_layout_uninit(&out);
        // converter_ owns the context even when initialisation fails, so it is freed either way.
        converter_.reset(made);
        return result >= 0 && Ffmpeg().swr_init(made) >= 0;
    }

    // Decodes the next frame into pending_, dropping the samples before skipTo_; false at the end
    // of the stream or on an error the decoder cannot pass.
    bool Fill() {
        for (;;) {
            // A frame is asked for first, since the decoder may still hold frames from packets
            // already sent.
            const int received = Ffmpeg().avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == 0) {
                const bool kept = Convert();
                Ffmpeg().av_frame_unref(frame_.get());
                if (kept) {
                    return true;
                }
                // A frame that kept nothing (before skipTo_, or at another rate) is passed over
                // for the next one.
                continue;
            }
            // EAGAIN means the decoder wants another packet; once the end has been sent there are
            // no more, so that ends the stream too.
            if (received != AVERROR(EAGAIN) || drained_) {
                return false;
            }
            if (!SendNextPacket()) {
                return false;
            }
        }
    }

    bool SendNextPacket() {
        for (;;) {
            if (Ffmpeg().av_read_frame(demuxer_->format, packet_.get()) < 0) {
                drained_ = true;
                // A null packet tells the decoder the stream has ended, so it can hand out the
                // frames it still holds.
                return Ffmpeg().avcodec_send_packet(codec_.get(), nullptr) >= 0;
            }
            const bool ours = packet_->stream_index == demuxer_->stream;
            // Packets of other streams get -1 only so the loop reads on.
            const int sent = ours ? Ffmpeg().avcodec_send_packet(codec_.get(), packet_.get()) : -1;
            Ffmpeg().av_packet_unref(packet_.get());
            // Other streams' packets, and damaged ones of ours, are passed over.
            if (sent >= 0) {
                return true;
            }
        }
    }

    // Puts the frame's samples at or after skipTo_ into pending_; false when none are kept.
    bool Convert() {
        AVFrame& frame = *frame_;
        // The converter is made for the stream's rate, so frames at any other rate are dropped.
        if (frame.nb_samples <= 0 || frame.sample_rate != rate_) {
            return false;
        }
        if (!converter_ && !MakeConverter(frame)) {
            return false;
        }
        const int64_t stamp = frame.best_effort_timestamp;
        // A frame with no stamp follows on from the end of the previous one.
        if (stamp != AV_NOPTS_VALUE) {
            const int64_t at =
                Ffmpeg().av_rescale_q(stamp, demuxer_->Stream()->time_base, AVRational{1, rate_});
            if (!originKnown_) {
                originFrames_ = at;
                originKnown_ = true;
            }
            // Example: with an origin of 1024 frames, a frame stamped at 2048 frames starts at
            // index 1024.
            nextFrame_ = at - originFrames_;
        }
        pending_.resize(static_cast<size_t>(frame.nb_samples) * Width());
        auto* target = reinterpret_cast<uint8_t*>(pending_.data());
        const int converted = Ffmpeg().swr_convert(converter_.get(), &target, frame.nb_samples,
                                                   const_cast<const uint8_t**>(frame.extended_data),
                                                   frame.nb_samples);
        // A negative result from the converter counts as zero frames converted.
        pending_.resize(static_cast<size_t>(std::max(0, converted)) * Width());
        const int64_t start = nextFrame_;
        nextFrame_ += std::max(0, converted);
        // Example: skipTo_ 1500, start 1024, 1024 frames converted gives used_ 476, leaving 548
        // frames to read; a frame that ends before skipTo_ keeps nothing.
        used_ = static_cast<size_t>(std::clamp<int64_t>(skipTo_ - start, 0, converted));
        return used_ < pending_.size() / Width();
    }

    SoundBytes file_;
    std::unique_ptr<MovieDemuxer> demuxer_;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
    std::unique_ptr<SwrContext, ConverterDeleter> converter_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    int32_t rate_ = 0;
    int32_t channels_ = 1;
    int64_t totalFrames_ = 0;
    // The stream-rate sample index of the first decoded frame's stamp; indices elsewhere are
    // counted from it.
    int64_t originFrames_ = 0;
    bool originKnown_ = false;
    std::vector<float> pending_;
    // Frames of pending_ already handed out or skipped.
    size_t used_ = 0;
    // The sample index of the next frame converted, and the first one Read may hand out.
    int64_t nextFrame_ = 0;
    int64_t skipTo_ = 0;
    // Frames handed to Read's callers since the last Restart or Seek, padding included; compared
    // against totalFrames_.
    int64_t position_ = 0;
    // Set once the end-of-stream packet has been sent, after which Fill stops asking for packets.
    bool drained_ = false;
};

} // namespace

std::unique_ptr<SoundDecoder> OpenMovieAudio(SoundBytes file) {
    // An empty file handle, or FFmpeg not being available, gives no decoder.
    if (!file || !MovieLibraryReady()) {
        return nullptr;
    }
    auto decoder = std::make_unique<MovieAudioDecoder>(std::move(file));
    if (!decoder->Open()) {
        return nullptr;
    }
    return decoder;
}

} // namespace platform
