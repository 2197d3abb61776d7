#pragma once
// Where the mixed stream goes: a device pulls stereo float frames from a mixer. The SDL device
// plays them; the off-line device hands them to whoever asks (tests, the benchmark).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class AudioMixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int32_t SampleRate() const = 0;
};

// Pulls nothing by itself: Render mixes the next frames on the caller's thread.
class OfflineAudioDevice final : public AudioDevice {
public:
    OfflineAudioDevice(AudioMixer& mixer, int32_t sampleRate);
    int32_t SampleRate() const override { return rate_; }
    // The next frames stereo frames, left and right interleaved.
    std::vector<float> Render(size_t frames);
    // The same into the caller's buffer of 2 x frames floats, as the SDL device's callback fills
    // its own: nothing is allocated.
    void RenderInto(float* out, size_t frames);

private:
    AudioMixer& mixer_;
    int32_t rate_;
};

// The system's audio output through SDL; null when there is none (a server, CI).
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(AudioMixer& mixer);

} // namespace platform
