#include "platform/audio/audio_output.h"

#include "platform/audio/audio_device.h"
#include "platform/os/log.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Never destroyed at exit: closing the device calls SDL, which only CloseAudioOutput may do.
std::unique_ptr<AudioDevice>& OpenDevice() {
    static auto* device = new std::unique_ptr<AudioDevice>();
    return *device;
}

bool& SilenceReported() {
    static bool reported = false;
    return reported;
}

} // namespace

// Never destroyed either: an audio thread that still mixes while the process exits finds it whole.
AudioMixer& GameMixer() {
    static auto* mixer = new AudioMixer();
    return *mixer;
}

bool OpenAudioOutput() {
    if (OpenDevice()) {
        return true;
    }
    OpenDevice() = OpenSdlAudioDevice(GameMixer());
    const bool opened = OpenDevice() != nullptr;
    GameMixer().SetSilentOutput(!opened);
    if (!opened && !SilenceReported()) {
        SilenceReported() = true;
        const char* line = "No audio device: the game runs without sound.\n";
        std::fputs(line, stderr);
        LogWrite(line);
    }
    return opened;
}

void CloseAudioOutput() {
    OpenDevice().reset();
}

void ExitProcess(int status) {
    CloseAudioOutput();
    std::exit(status);
}

} // namespace platform
