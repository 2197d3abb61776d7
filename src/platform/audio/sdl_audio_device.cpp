#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/os/sdl_video.h"

#include <SDL.h>

namespace platform {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(SDL_AudioDeviceID device, int32_t rate) : device_(device), rate_(rate) {}
    ~SdlAudioDevice() override {
        SDL_CloseAudioDevice(device_);
        QuitSdlSubsystem(SDL_INIT_AUDIO);
    }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    int32_t SampleRate() const override { return rate_; }

private:
    SDL_AudioDeviceID device_;
    int32_t rate_;
};

void FillFromMixer(void* mixer, Uint8* stream, int length) {
    const auto frames = static_cast<size_t>(length) / (2 * sizeof(float));
    static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(AudioMixer& mixer) {
    if (!InitSdlSubsystem(SDL_INIT_AUDIO)) {
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = FillFromMixer;
    wanted.userdata = &mixer;
    SDL_AudioSpec got{};
    // The format and channels are ours to fix; SDL converts. The rate may differ: we resample.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        // The audio subsystem stays: quitting it waits for SDL's device-watching thread, which
        // looks only every 100 ms, and holds up everything else that starts an SDL subsystem.
        return nullptr;
    }
    mixer.SetOutputRate(got.freq);
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioDevice>(device, got.freq);
}

} // namespace platform
