#pragma once
// FFmpeg's functions that the movie decoders and the Ogg Vorbis fast path call, found in its
// libraries when the first of them needs one: most games play no movie, and the libraries with
// everything they pull in take longer to load than the rest of the program. Platform-internal.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

// clang-format off
#define ZEFT_FFMPEG_FUNCTIONS(X)                                                                   \
    X(av_buffer_create) X(av_buffer_unref) X(av_channel_layout_channel_from_index)                 \
    X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_find_best_stream)                \
    X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_free) X(av_freep)                    \
    X(av_log_set_level) X(av_malloc) X(av_mallocz) X(av_packet_alloc) X(av_packet_free)            \
    X(av_packet_unref) X(av_read_frame) X(av_rescale) X(av_rescale_q) X(av_seek_frame)             \
    X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_flush_buffers)                     \
    X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context)                      \
    X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_alloc_context)                      \
    X(avformat_close_input) X(avformat_find_stream_info) X(avformat_open_input)                    \
    X(avio_alloc_context) X(avio_context_free) X(swr_alloc_set_opts2) X(swr_convert) X(swr_free)   \
    X(swr_init) X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)
// clang-format on

struct FfmpegCalls {
#define ZEFT_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    ZEFT_FFMPEG_FUNCTIONS(ZEFT_FFMPEG_POINTER)
#undef ZEFT_FFMPEG_POINTER
};

// True once every function is found (the libraries load at the first call); false for the rest of
// the process when one is missing, which is logged. A decoder asks before it makes anything.
bool FfmpegAvailable();

// The functions; call only after FfmpegAvailable() answered true.
const FfmpegCalls& Ffmpeg();

} // namespace platform
