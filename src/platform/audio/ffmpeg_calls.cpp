#include "platform/audio/ffmpeg_calls.h"

#include "platform/audio/decoder_libraries.h"
#include "platform/os/shared_library.h"

#include <atomic>
#include <thread>

namespace platform {

namespace {

struct LoadedFfmpeg {
    FfmpegCalls calls;
    bool complete = false;

    LoadedFfmpeg() {
        // The format library brings the codec and utility libraries it was built with.
        void* format = OpenSharedLibrary(ZEFT_SONAME_AVFORMAT);
        void* scale = OpenSharedLibrary(ZEFT_SONAME_SWSCALE);
        void* resample = OpenSharedLibrary(ZEFT_SONAME_SWRESAMPLE);
        complete = true;
#define ZEFT_FFMPEG_BIND(name)                                                                     \
    complete = BindSharedFunction({format, scale, resample}, #name, calls.name) && complete;
        ZEFT_FFMPEG_FUNCTIONS(ZEFT_FFMPEG_BIND)
#undef ZEFT_FFMPEG_BIND
    }
};

// Decoders are made on the game's thread and the mixer's; the first makes this, once.
const LoadedFfmpeg& Loaded() {
    static const LoadedFfmpeg loaded;
    return loaded;
}

} // namespace

bool FfmpegAvailable() {
    return Loaded().complete;
}

const FfmpegCalls& Ffmpeg() {
    return Loaded().calls;
}

void LoadDecoderLibrariesInBackground() {
    static std::atomic<bool> started = false;
    if (started.exchange(true)) {
        return;
    }
    // Not joined: the loading ends by itself, and an exit meanwhile waits for the loader.
    std::thread([] { Loaded(); }).detach();
}

} // namespace platform
