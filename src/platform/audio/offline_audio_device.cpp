/*
 * Renders the mixer into memory instead of to hardware; the constructor sets the mixer's output
 * rate to the given one.
 */
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"

namespace platform {

OfflineAudioDevice::OfflineAudioDevice(AudioMixer& mixer, int32_t sampleRate)
    : mixer_(mixer), rate_(sampleRate) {
    mixer_.SetOutputRate(sampleRate);
}

std::vector<float> OfflineAudioDevice::Render(size_t frames) {
    // Two floats per frame: the mix is written as interleaved stereo.
    std::vector<float> out(frames * 2);
    RenderInto(out.data(), frames);
    return out;
}

void OfflineAudioDevice::RenderInto(float* out, size_t frames) {
    mixer_.Mix(out, frames);
}

} // namespace platform
