/*
 * Feeds FFmpeg's demuxer from a byte vector in memory, through a custom I/O context whose read and
 * seek callbacks move a MemoryInput cursor over it. Open allocates the I/O buffer and context,
 * opens the format, reads the stream info and picks the best stream of the kind asked for; the
 * destructor frees whatever Open got as far as making. The vector is only pointed to, so it must
 * outlive the demuxer.
 */
#include "platform/audio/movie_demuxer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace platform {

namespace {

constexpr int kIoBufferSize = 32 * 1024;

int ReadMovieInput(void* opaque, uint8_t* buffer, int size) {
    auto* input = static_cast<MemoryInput*>(opaque);
    const int64_t left = static_cast<int64_t>(input->bytes->size()) - input->position;
    if (left <= 0 || size <= 0) {
        return AVERROR_EOF;
    }
    // Short reads are allowed: with 100 bytes and the cursor at 90, a request for 32768 copies 10.
    const int count = static_cast<int>(std::min<int64_t>(size, left));
    std::memcpy(buffer, input->bytes->data() + input->position, static_cast<size_t>(count));
    input->position += count;
    return count;
}

int64_t SeekMovieInput(void* opaque, int64_t offset, int whence) {
    auto* input = static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<int64_t>(input->bytes->size());
    // The force flag is dropped before matching, and AVSEEK_SIZE reports the size without moving
    // the cursor.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        return size;
    }
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = input->position;
    } else if (whence == SEEK_END) {
        base = size;
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    // Guards the addition against overflow; the target may equal the size, meaning the end, but
    // may not go past it.
    if (offset > std::numeric_limits<int64_t>::max() - base) {
        return AVERROR(EINVAL);
    }
    const int64_t target = base + offset;
    if (target < 0 || target > size) {
        return AVERROR(EINVAL);
    }
    input->position = target;
    return target;
}

} // namespace

bool MovieLibraryReady() {
    if (!FfmpegAvailable()) {
        return false;
    }
    static std::once_flag once;
    // The log level is set once, however many threads call this.
    std::call_once(once, [] { Ffmpeg().av_log_set_level(AV_LOG_QUIET); });
    return true;
}

MovieDemuxer::~MovieDemuxer() {
    // Nothing was made when the libraries are missing.
    if (format != nullptr) {
        Ffmpeg().avformat_close_input(&format);
    }
    if (io != nullptr) {
        Ffmpeg().av_freep(&io->buffer);
        Ffmpeg().avio_context_free(&io);
    }
}

bool MovieDemuxer::Open(const std::vector<uint8_t>& bytes, AVMediaType kind) {
    input.bytes = &bytes;
    if (!MovieLibraryReady()) {
        return false;
    }
    auto* buffer = static_cast<uint8_t*>(Ffmpeg().av_malloc(kIoBufferSize));
    if (buffer == nullptr) {
        return false;
    }
    io = Ffmpeg().avio_alloc_context(buffer, kIoBufferSize, 0, &input, ReadMovieInput, nullptr,
                                     SeekMovieInput);
    if (io == nullptr) {
        // No context owns the buffer yet, so it is freed here; once io exists, the destructor
        // frees io->buffer.
        Ffmpeg().av_free(buffer);
        return false;
    }
    format = Ffmpeg().avformat_alloc_context();
    if (format == nullptr) {
        // io is already in the member, so the destructor still frees it along with its buffer.
        return false;
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure the library frees the context and nulls the pointer.
    if (Ffmpeg().avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) {
        return false;
    }
    if (Ffmpeg().avformat_find_stream_info(format, nullptr) < 0) {
        return false;
    }
    stream = Ffmpeg().av_find_best_stream(format, kind, -1, -1, nullptr, 0);
    // A negative result, meaning no stream of that kind, fails Open.
    return stream >= 0;
}

} // namespace platform
