/*
 * Holds the game's single mixer and at most one SDL audio device that plays it. OpenAudioOutput
 * opens the device once; when that fails, the mixer is marked as having silent output and the
 * missing device is reported a single time. CloseAudioOutput releases the device.
 */
#include "platform/audio_output.h"

#include "platform/audio_device.h"
#include "platform/log.h"

#include <cstdio>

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

AudioMixer& GameMixer() {
    static AudioMixer mixer;
    return mixer;
}

bool OpenAudioOutput() {
    // Further calls while a device is open change nothing.
    if (OpenDevice()) {
        return true;
    }
    OpenDevice() = OpenSdlAudioDevice(GameMixer());
    const bool opened = OpenDevice() != nullptr;
    // A later successful open clears the silent flag again.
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

} // namespace platform
