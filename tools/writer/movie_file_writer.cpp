/*
 * Encodes a SolidMovie into a complete container file in memory with FFmpeg. WriteSolidMovie owns
 * one Encoding, whose destructor frees every FFmpeg object whether or not Encode finished. Encode
 * opens the muxer, the video encoder and, optionally, the audio encoder, and sends the muxer's
 * output through a custom AVIOContext into MemorySink. It then writes the header, sends each solid
 * frame, drains the video encoder, encodes the whole tone and writes the trailer. Drain is the one
 * place where packets are rescaled and interleaved into the file; any failed step makes the result
 * empty.
 */
#include "writer/movie_file_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

namespace writer {

namespace {

// A growable byte buffer whose write position may sit before the end after a seek, so a muxer can
// overwrite earlier bytes.
struct MemorySink {
    std::vector<uint8_t> bytes;
    int64_t position = 0;
};

// Write callback: copies at the current position, grows the buffer when the write passes the end,
// and overwrites in place when a seek has moved the position back. It always reports the whole
// size as written.
int WriteToMemory(void* opaque, uint8_t* buffer, int size) {
    auto* sink = static_cast<MemorySink*>(opaque);
    const auto end = static_cast<size_t>(sink->position) + static_cast<size_t>(size);
    if (sink->bytes.size() < end) {
        sink->bytes.resize(end);
    }
    std::memcpy(sink->bytes.data() + sink->position, buffer, static_cast<size_t>(size));
    sink->position += size;
    return size;
}

int64_t SeekInMemory(void* opaque, int64_t offset, int whence) {
    auto* sink = static_cast<MemorySink*>(opaque);
    // AVSEEK_FORCE is only a flag; stripping it lets the comparisons below see the plain whence
    // value.
    whence &= ~AVSEEK_FORCE;
    // AVSEEK_SIZE asks for the total length and does not move the position.
    if (whence == AVSEEK_SIZE) {
        return static_cast<int64_t>(sink->bytes.size());
    }
    // SEEK_SET and any other value use base 0. Seeking past the end is allowed; the next write's
    // resize fills the gap with zero bytes.
    const int64_t base = whence == SEEK_CUR   ? sink->position
                         : whence == SEEK_END ? static_cast<int64_t>(sink->bytes.size())
                                              : 0;
    // A negative target position is refused with EINVAL.
    if (base + offset < 0) {
        return AVERROR(EINVAL);
    }
    sink->position = base + offset;
    return sink->position;
}

struct Kind {
    const char* muxer;
    const char* encoder;
    const char* audioEncoder;
    // Higher is better for Theora, lower for the MPEG encoders.
    int quality;
};

// Encoders are later looked up by these names, so a missing encoder makes Encode fail rather than
// fall back to another.
Kind KindOf(MovieKind kind) {
    switch (kind) {
    case MovieKind::Ogv:
        return {"ogg", "libtheora", "libvorbis", 10};
    case MovieKind::Mp4:
        return {"mp4", "mpeg4", "aac", 2};
    case MovieKind::Mpg:
        return {"mpeg", "mpeg1video", "mp2", 2};
    case MovieKind::Avi:
        return {"avi", "mpeg4", "pcm_s16le", 2};
    }
    // Reached only for a value outside the four enumerators.
    return {"avi", "mpeg4", "pcm_s16le", 2};
}

// Everything one encoding needs, freed in one place.
struct Encoding {
    MemorySink sink;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    Encoding() = default;
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;
    // Every free call here accepts null, so a partly built Encoding is torn down the same way. The
    // AVIO buffer is freed through io->buffer because avio may replace the buffer it was first
    // given.
    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avcodec_free_context(&audioCodec);
        avformat_free_context(format);
        if (io != nullptr) {
            av_freep(&io->buffer);
        }
        avio_context_free(&io);
    }

    // The video drain; audio calls the three-argument form with video false.
    bool Drain() { return Drain(codec, stream, true); }

    // Pulls every packet the encoder has ready. EAGAIN (it needs more input) and EOF (it is fully
    // flushed) both end the loop as success.
    bool Drain(AVCodecContext* from, AVStream* to, bool video) {
        for (;;) {
            const int received = avcodec_receive_packet(from, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                return true;
            }
            if (received < 0) {
                return false;
            }
            // Every frame lasts one tick; without it MP4 cuts the last frame from its edit list.
            if (video) {
                packet->duration = 1;
            }
            // Encoder ticks are converted to the stream's time base, which avformat_write_header
            // may have changed.
            av_packet_rescale_ts(packet, from->time_base, to->time_base);
            packet->stream_index = to->index;
            // The interleaving writer takes over the packet's data and leaves the AVPacket blank,
            // so the same packet can receive the next one.
            if (av_interleaved_write_frame(format, packet) < 0) {
                return false;
            }
        }
    }
};

// Converts a solid RGB picture into the frame's YUV 4:2:0 planes with a new scaler for each frame.
// av_frame_make_writable is needed because the encoder may still hold a reference to the buffers
// from the previous send.
bool FillFrame(AVFrame& frame, const std::array<uint8_t, 3>& colour, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        std::memcpy(&rgb[i], colour.data(), 3);
    }
    SwsContext* scaler =
        sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                       SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (scaler == nullptr || av_frame_make_writable(&frame) < 0) {
        sws_freeContext(scaler);
        return false;
    }
    const uint8_t* source[1] = {rgb.data()};
    // One packed RGB plane of 3 bytes per pixel; at width 32 the stride is 96.
    const int strides[1] = {width * 3};
    sws_scale(scaler, source, strides, 0, height, frame.data, frame.linesize);
    sws_freeContext(scaler);
    return true;
}

// Takes the encoder's first listed sample format; EncodeTone then accepts only the 16-bit and
// float formats.
bool OpenAudio(Encoding& e, const Kind& k, const SolidMovie& movie) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(k.audioEncoder);
    e.audioCodec = encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    e.audioStream = avformat_new_stream(e.format, nullptr);
    if (e.audioCodec == nullptr || e.audioStream == nullptr || encoder->sample_fmts == nullptr) {
        return false;
    }
    e.audioCodec->sample_fmt = encoder->sample_fmts[0];
    e.audioCodec->sample_rate = movie.sampleRate;
    // One channel: a mono track.
    av_channel_layout_default(&e.audioCodec->ch_layout, 1);
    e.audioCodec->bit_rate = 128000;
    e.audioCodec->time_base = {1, movie.sampleRate};
    e.audioCodec->flags |= AV_CODEC_FLAG_BITEXACT;
    // Muxers that store codec headers globally need the encoder to put them in extradata instead
    // of in the stream.
    if ((e.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        e.audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(e.audioCodec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(e.audioStream->codecpar, e.audioCodec) < 0) {
        return false;
    }
    e.audioStream->time_base = e.audioCodec->time_base;
    return true;
}

// The tone in the encoder's frame size (1,024 samples for encoders that take any size).
bool EncodeTone(Encoding& e, const SolidMovie& movie) {
    // Example: 25 frames at 25 per second and 44100 Hz give 44100 samples; integer division drops
    // any trailing fraction.
    const int64_t total =
        static_cast<int64_t>(movie.frames.size()) * movie.sampleRate / movie.framesPerSecond;
    // An encoder with a fixed frame size gets exactly that many samples per frame, the last frame
    // padded with silence. Others get 1024 samples per frame and a shorter last frame.
    const int size = e.audioCodec->frame_size > 0 ? e.audioCodec->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        return false;
    }
    bool ok = true;
    for (int64_t start = 0; ok && start < total; start += size) {
        const int count = static_cast<int>(std::min<int64_t>(size, total - start));
        frame->format = e.audioCodec->sample_fmt;
        frame->sample_rate = movie.sampleRate;
        frame->nb_samples = e.audioCodec->frame_size > 0 ? size : count;
        ok = av_channel_layout_copy(&frame->ch_layout, &e.audioCodec->ch_layout) >= 0 &&
             av_frame_get_buffer(frame, 0) >= 0;
        // Only data[0] is written: with one channel, the planar and packed layouts are the same.
        for (int i = 0; ok && i < frame->nb_samples; ++i) {
            const double t = static_cast<double>(start + i) / movie.sampleRate;
            const double value =
                i < count ? 0.5 * std::sin(2.0 * std::numbers::pi * movie.toneHertz * t) : 0.0;
            if (frame->format == AV_SAMPLE_FMT_S16 || frame->format == AV_SAMPLE_FMT_S16P) {
                reinterpret_cast<int16_t*>(frame->data[0])[i] =
                    static_cast<int16_t>(std::lround(value * 32767.0));
            } else if (frame->format == AV_SAMPLE_FMT_FLT || frame->format == AV_SAMPLE_FMT_FLTP) {
                reinterpret_cast<float*>(frame->data[0])[i] = static_cast<float>(value);
            } else {
                ok = false;
            }
        }
        // Audio pts counts samples, matching the 1/sampleRate time base.
        frame->pts = start;
        ok = ok && avcodec_send_frame(e.audioCodec, frame) >= 0 &&
             e.Drain(e.audioCodec, e.audioStream, false);
        // Releases the buffer so the next round's av_frame_get_buffer allocates a fresh one,
        // rather than writing into one the encoder may still use.
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    // A null frame flushes the encoder, and the last drain writes its remaining packets.
    return ok && avcodec_send_frame(e.audioCodec, nullptr) >= 0 &&
           e.Drain(e.audioCodec, e.audioStream, false);
}

bool Encode(Encoding& e, MovieKind kind, const SolidMovie& movie) {
    const Kind k = KindOf(kind);
    // The muxer is picked by its short name alone; no file name is involved.
    if (avformat_alloc_output_context2(&e.format, nullptr, k.muxer, nullptr) < 0) {
        return false;
    }
    // Fixed stream serials and no encoder tags: the same movie is written as the same bytes.
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* encoder = avcodec_find_encoder_by_name(k.encoder);
    e.codec = encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    e.stream = avformat_new_stream(e.format, nullptr);
    if (e.codec == nullptr || e.stream == nullptr) {
        return false;
    }
    e.codec->width = movie.width;
    e.codec->height = movie.height;
    e.codec->time_base = {1, movie.framesPerSecond};
    e.codec->framerate = {movie.framesPerSecond, 1};
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    e.codec->gop_size = movie.keyFrameInterval;
    // With no B-frames, output order equals input order, so each packet's pts stays its frame
    // index.
    e.codec->max_b_frames = 0;
    // QSCALE makes the encoder use global_quality as a fixed quantiser instead of a bit rate;
    // FF_QP2LAMBDA converts the quantiser into lambda units.
    e.codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    e.codec->global_quality = FF_QP2LAMBDA * k.quality;
    if ((e.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(e.codec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) {
        return false;
    }
    e.stream->time_base = e.codec->time_base;
    // Audio is set up before the header is written, because the header must list every stream.
    if (movie.toneHertz > 0 && !OpenAudio(e, k, movie)) {
        return false;
    }

    constexpr int kBufferSize = 32 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    // Write flag 1 and no read callback give a write-only context. The seek callback lets muxers
    // go back and patch earlier fields.
    e.io = buffer != nullptr ? avio_alloc_context(buffer, kBufferSize, 1, &e.sink, nullptr,
                                                  WriteToMemory, SeekInMemory)
                             : nullptr;
    if (e.io == nullptr) {
        // Allocation failed before io took the buffer, so it is freed here; after success the
        // buffer belongs to io and the destructor frees it.
        av_free(buffer);
        return false;
    }
    e.format->pb = e.io;
    if (avformat_write_header(e.format, nullptr) < 0) {
        return false;
    }

    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (e.frame == nullptr || e.packet == nullptr) {
        return false;
    }
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = movie.width;
    e.frame->height = movie.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) {
        return false;
    }
    // Frame k gets pts k in 1/framesPerSecond units.
    int64_t pts = 0;
    for (const auto& colour : movie.frames) {
        if (!FillFrame(*e.frame, colour, movie.width, movie.height)) {
            return false;
        }
        e.frame->pts = pts++;
        if (avcodec_send_frame(e.codec, e.frame) < 0 || !e.Drain()) {
            return false;
        }
    }
    // The video encoder is fully flushed before any audio is sent; the interleaving writer orders
    // the packets of both streams by time.
    if (avcodec_send_frame(e.codec, nullptr) < 0 || !e.Drain()) {
        return false;
    }
    if (e.audioCodec != nullptr && !EncodeTone(e, movie)) {
        return false;
    }
    if (av_write_trailer(e.format) < 0) {
        return false;
    }
    // Pushes the AVIO buffer's last bytes into the sink before its vector is taken.
    avio_flush(e.io);
    return true;
}

} // namespace

std::vector<uint8_t> WriteSolidMovie(MovieKind kind, const SolidMovie& movie) {
    // Silences FFmpeg's logging for the whole process, not just this call.
    av_log_set_level(AV_LOG_QUIET);
    Encoding encoding;
    if (!Encode(encoding, kind, movie)) {
        return {};
    }
    // Moves the bytes out before the Encoding's destructor frees the FFmpeg objects.
    return std::move(encoding.sink.bytes);
}

} // namespace writer
