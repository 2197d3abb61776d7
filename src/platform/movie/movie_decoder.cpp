#include "platform/movie/movie_decoder.h"

#include "platform/audio/movie_demuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

// Named rather than anonymous: the decoder's state, declared in its header, holds these types.
namespace movie_decoding {

// A seek that lands this far past the wanted time means the container could not find the key
// frame before it; the decoder then starts again from the beginning.
constexpr int64_t kFarAheadMicroseconds = 2'000'000;

struct DecoderPacketDeleter {
    void operator()(AVPacket* packet) const { Ffmpeg().av_packet_free(&packet); }
};
struct DecoderFrameDeleter {
    void operator()(AVFrame* frame) const { Ffmpeg().av_frame_free(&frame); }
};
struct DecoderCodecDeleter {
    void operator()(AVCodecContext* codec) const { Ffmpeg().avcodec_free_context(&codec); }
};
struct ScalerDeleter {
    void operator()(SwsContext* scaler) const { Ffmpeg().sws_freeContext(scaler); }
};
using PacketPtr = std::unique_ptr<AVPacket, DecoderPacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, DecoderFrameDeleter>;

int64_t ToMicroseconds(int64_t timestamp, AVRational timeBase) {
    return Ffmpeg().av_rescale_q(timestamp, timeBase, AVRational{1, 1'000'000});
}

// Counts the stream's packets (one per frame) and finds where the last one ends, without
// decoding. Bounded by the file: every packet read consumes bytes of it.
struct StreamSurvey {
    int32_t packets = 0;
    int64_t firstMicroseconds = std::numeric_limits<int64_t>::max();
    int64_t endMicroseconds = std::numeric_limits<int64_t>::min();
};

StreamSurvey SurveyStream(MovieDemuxer& demuxer) {
    StreamSurvey survey;
    PacketPtr packet(Ffmpeg().av_packet_alloc());
    if (!packet) {
        return survey;
    }
    const AVRational timeBase = demuxer.Stream()->time_base;
    while (Ffmpeg().av_read_frame(demuxer.format, packet.get()) >= 0) {
        if (packet->stream_index == demuxer.stream && survey.packets < INT32_MAX) {
            ++survey.packets;
            const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (stamp != AV_NOPTS_VALUE) {
                const int64_t start = ToMicroseconds(stamp, timeBase);
                const int64_t end =
                    ToMicroseconds(stamp + std::max<int64_t>(0, packet->duration), timeBase);
                survey.firstMicroseconds = std::min(survey.firstMicroseconds, start);
                survey.endMicroseconds = std::max(survey.endMicroseconds, end);
            }
        }
        Ffmpeg().av_packet_unref(packet.get());
    }
    return survey;
}

// end − start, or 0 when that is not above 0 or not representable (damaged time stamps).
int64_t Span(int64_t start, int64_t end) {
    int64_t span = 0;
    if (end <= start || __builtin_sub_overflow(end, start, &span)) {
        return 0;
    }
    return span;
}

int64_t FrameDurationOf(const AVStream& stream) {
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0) {
            // A rate from a damaged header gives no frame longer than a minute.
            return std::clamp<int64_t>(Ffmpeg().av_rescale(1'000'000, rate.den, rate.num), 1,
                                       60'000'000);
        }
    }
    return 0;
}

} // namespace movie_decoding

using namespace movie_decoding;

struct MovieDecoder::State {
    std::vector<uint8_t> bytes;
    std::unique_ptr<MovieDemuxer> demuxer;
    std::unique_ptr<AVCodecContext, DecoderCodecDeleter> codec;
    std::unique_ptr<SwsContext, ScalerDeleter> scaler;
    PacketPtr packet;
    int width = 0;
    int height = 0;
    int64_t frameMicroseconds = 0;
    int64_t lengthMicroseconds = 0;
    int32_t frameCount = 0;
    // The stream time of the first frame, which counts as time 0.
    int64_t originMicroseconds = 0;

    // The frame at or before the last time asked for, and the one decoded after it.
    FramePtr current;
    int64_t currentStart = 0;
    FramePtr next;
    int64_t nextStart = 0;
    bool drained = false;
    bool ended = false;
    int64_t lastStamp = AV_NOPTS_VALUE;

    RgbaImage picture;
    bool pictureFresh = false;

    bool OpenDecoder() {
        const AVStream& stream = *demuxer->Stream();
        const AVCodec* decoder = Ffmpeg().avcodec_find_decoder(stream.codecpar->codec_id);
        if (decoder == nullptr) {
            return false;
        }
        codec.reset(Ffmpeg().avcodec_alloc_context3(decoder));
        if (!codec || Ffmpeg().avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0) {
            return false;
        }
        // Frames come out in the order they were sent, on this thread.
        codec->thread_count = 1;
        return Ffmpeg().avcodec_open2(codec.get(), decoder, nullptr) >= 0;
    }

    bool Reopen() {
        ResetPosition();
        demuxer = std::make_unique<MovieDemuxer>();
        if (!demuxer->Open(bytes, AVMEDIA_TYPE_VIDEO)) {
            ended = true;
            return false;
        }
        Ffmpeg().avcodec_flush_buffers(codec.get());
        return true;
    }

    void ResetPosition() {
        current.reset();
        next.reset();
        drained = false;
        ended = false;
        lastStamp = AV_NOPTS_VALUE;
    }

    // The next frame in decoding order with its start time, or null at the end or on an error
    // the decoder cannot pass.
    FramePtr DecodeNext(int64_t& start) {
        FramePtr frame(Ffmpeg().av_frame_alloc());
        if (!frame || ended || demuxer->stream < 0) {
            return nullptr;
        }
        for (;;) {
            const int received = Ffmpeg().avcodec_receive_frame(codec.get(), frame.get());
            if (received == 0) {
                start = StartOf(*frame);
                return frame;
            }
            if (received != AVERROR(EAGAIN) || drained) {
                ended = true;
                return nullptr;
            }
            if (Ffmpeg().av_read_frame(demuxer->format, packet.get()) < 0) {
                // The end of the file: let the decoder give up the frames it holds.
                Ffmpeg().avcodec_send_packet(codec.get(), nullptr);
                drained = true;
                continue;
            }
            if (packet->stream_index == demuxer->stream) {
                // A damaged packet is skipped; the frames after it may still decode.
                Ffmpeg().avcodec_send_packet(codec.get(), packet.get());
            }
            Ffmpeg().av_packet_unref(packet.get());
        }
    }

    int64_t StartOf(const AVFrame& frame) {
        int64_t stamp = frame.best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE) {
            const int64_t step = Ffmpeg().av_rescale_q(frameMicroseconds, AVRational{1, 1'000'000},
                                                       demuxer->Stream()->time_base);
            if (lastStamp == AV_NOPTS_VALUE || __builtin_add_overflow(lastStamp, step, &stamp)) {
                stamp = 0;
            }
        }
        lastStamp = stamp;
        int64_t start = 0;
        if (__builtin_sub_overflow(ToMicroseconds(stamp, demuxer->Stream()->time_base),
                                   originMicroseconds, &start)) {
            return 0;
        }
        return start;
    }

    // Moves the decoder so that the next frames decoded lead up to the time.
    void SeekBefore(int64_t microseconds) {
        if (microseconds <= 0 || frameCount <= 1) {
            Reopen();
            return;
        }
        const AVStream& stream = *demuxer->Stream();
        const int64_t target = Ffmpeg().av_rescale_q(microseconds + originMicroseconds,
                                                     AVRational{1, 1'000'000}, stream.time_base);
        if (Ffmpeg().av_seek_frame(demuxer->format, demuxer->stream, target, AVSEEK_FLAG_BACKWARD) <
            0) {
            Reopen();
            return;
        }
        Ffmpeg().avcodec_flush_buffers(codec.get());
        ResetPosition();
    }

    void DecodeUpTo(int64_t microseconds) {
        const bool behind = current && microseconds < currentStart;
        const bool farAhead = current && !ended &&
                              microseconds > currentStart + kFarAheadMicroseconds &&
                              (!next || microseconds >= nextStart);
        if (behind || farAhead) {
            SeekBefore(microseconds);
            if (!AdvanceTo(microseconds) || (current && currentStart > microseconds)) {
                // The seek landed past the time: decode from the beginning instead.
                Reopen();
                AdvanceTo(microseconds);
            }
            return;
        }
        AdvanceTo(microseconds);
    }

    // Decodes forward until the frame after the time is known; false when nothing was decoded.
    bool AdvanceTo(int64_t microseconds) {
        if (!current) {
            int64_t start = 0;
            current = DecodeNext(start);
            if (!current) {
                return false;
            }
            currentStart = start;
            pictureFresh = false;
        }
        for (;;) {
            if (!next) {
                next = DecodeNext(nextStart);
                if (!next) {
                    return true;
                }
            }
            if (nextStart > microseconds) {
                return true;
            }
            current = std::move(next);
            currentStart = nextStart;
            pictureFresh = false;
        }
    }

    void ConvertCurrent() {
        if (pictureFresh || !current || current->width <= 0 || current->height <= 0) {
            return;
        }
        scaler.reset(Ffmpeg().sws_getCachedContext(
            scaler.release(), current->width, current->height,
            static_cast<AVPixelFormat>(current->format), width, height, AV_PIX_FMT_RGBA,
            SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
        if (!scaler) {
            return;
        }
        uint8_t* planes[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width * 4, 0, 0, 0};
        Ffmpeg().sws_scale(scaler.get(), current->data, current->linesize, 0, current->height,
                           planes, strides);
        pictureFresh = true;
    }
};

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::Open(std::vector<uint8_t> file, int maxSide) {
    if (!MovieLibraryReady()) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->bytes = std::move(file);
    state->packet.reset(Ffmpeg().av_packet_alloc());
    state->demuxer = std::make_unique<MovieDemuxer>();
    if (!state->packet || !state->demuxer->Open(state->bytes, AVMEDIA_TYPE_VIDEO)) {
        return nullptr;
    }
    const AVStream& stream = *state->demuxer->Stream();
    state->width = stream.codecpar->width;
    state->height = stream.codecpar->height;
    if (state->width <= 0 || state->height <= 0 || state->width > maxSide ||
        state->height > maxSide) {
        return nullptr;
    }
    state->frameMicroseconds = FrameDurationOf(stream);
    const StreamSurvey survey = SurveyStream(*state->demuxer);
    state->frameCount = std::max(1, survey.packets);

    if (!state->OpenDecoder() || !state->Reopen()) {
        return nullptr;
    }
    int64_t firstStart = 0;
    state->current = state->DecodeNext(firstStart);
    if (!state->current) {
        return nullptr;
    }
    state->originMicroseconds = firstStart;
    state->currentStart = 0;

    if (state->frameMicroseconds <= 0) {
        const int64_t span = Span(survey.firstMicroseconds, survey.endMicroseconds);
        state->frameMicroseconds =
            span > 0 ? std::clamp<int64_t>(span / state->frameCount, 1, 60'000'000) : 33'333;
    }
    // Containers whose packets carry only decoding times end one frame early by their stamps;
    // the frame count at the frame rate does not.
    state->lengthMicroseconds = std::max(Span(firstStart, survey.endMicroseconds),
                                         state->frameMicroseconds * state->frameCount);
    state->picture.width = state->width;
    state->picture.height = state->height;
    state->picture.pixels.assign(
        static_cast<size_t>(state->width) * static_cast<size_t>(state->height) * 4, 0);
    state->ConvertCurrent();
    if (!state->pictureFresh) {
        return nullptr;
    }
    return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(state)));
}

int MovieDecoder::Width() const {
    return state_->width;
}
int MovieDecoder::Height() const {
    return state_->height;
}
int64_t MovieDecoder::LengthMilliseconds() const {
    return state_->lengthMicroseconds / 1000;
}
int64_t MovieDecoder::FrameDurationMicroseconds() const {
    return state_->frameMicroseconds;
}
int32_t MovieDecoder::FrameCount() const {
    return state_->frameCount;
}

const RgbaImage& MovieDecoder::FrameAt(int64_t milliseconds) {
    const int64_t clamped = std::clamp<int64_t>(milliseconds, 0, INT64_MAX / 1000);
    state_->DecodeUpTo(clamped * 1000);
    state_->ConvertCurrent();
    return state_->picture;
}

int64_t MovieDecoder::ShownFrameStartMicroseconds() const {
    return state_->currentStart;
}

} // namespace platform
