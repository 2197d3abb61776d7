#pragma once
// Our mixer: the kit's sounds (sound_kit.h) mixed into one stereo float stream at the output
// rate. A device (audio_device.h) pulls that stream through Mix from its own thread; every kit
// call and Mix take the mixer's lock. Sounds kept packed are decoded while they play.

#include "platform/audio/sound_kit.h"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SoundDecoder;

// A further source mixed in after the sounds (the MIDI synthesiser); called under the lock.
class MixSource {
public:
    virtual ~MixSource() = default;
    // Adds frames stereo frames to out.
    virtual void AddTo(float* out, size_t frames, int32_t outputRate) = 0;
};

class AudioMixer final : public SoundKit {
public:
    explicit AudioMixer(int32_t outputRate = 44100);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int32_t OutputRate() const;
    void SetOutputRate(int32_t rate);
    // Without a device nothing pulls the stream: sounds that play once then end as they start,
    // so that nothing waits for them.
    void SetSilentOutput(bool silent);
    void SetMixSource(MixSource* source);

    // Writes frames stereo frames (2 x frames floats), the sum of every playing sound.
    void Mix(float* out, size_t frames);

    void SetIgnoreSoundLoopInfo(int32_t ignore) override;
    void SetSoundStorageType(int32_t kind) override;
    int32_t LoadSoundFromMemory(const std::vector<uint8_t>& bytes) override;
    int32_t DuplicateSound(int32_t handle) override;
    int32_t DeleteSound(int32_t handle) override;
    void DeleteAllSounds() override;
    int32_t GetSoundFrequency(int32_t handle) override;
    int32_t IsSoundPlaying(int32_t handle) override;
    int32_t StartSound(int32_t handle, int32_t playType, int32_t fromStart) override;
    int32_t StopSound(int32_t handle) override;
    int32_t SetSoundVolume(int32_t volume, int32_t handle) override;
    int32_t SetSoundPan(int32_t pan, int32_t handle) override;
    int32_t SetSoundFrequency(int32_t frequency, int32_t handle) override;
    int32_t SetSoundPositionMs(int64_t milliseconds, int32_t handle) override;
    int64_t GetSoundPositionMs(int32_t handle) override;
    int64_t GetSoundLengthMs(int32_t handle) override;
    int32_t SetSoundLoopPointMs(int64_t milliseconds, int32_t handle) override;
    int32_t SetSoundLoopPointSamples(int64_t sample, int32_t handle) override;
    int32_t SetSoundLoopEndSamples(int64_t sample, int32_t handle) override;
    void SelectVolumeCurve(int32_t curve) override;

    // A sound streamed from decoders that open makes (the first one now, more for duplicates);
    // -1 when open gives none. The loop settings and the storage kind do not apply.
    int32_t LoadSoundFromDecoder(std::function<std::unique_ptr<SoundDecoder>()> open);
    // A factor on the sound's amplitude beside its volume, 0..1 (1 at creation); movies use it.
    int32_t SetSoundGain(double gain, int32_t handle);

    struct Sound;

private:
    Sound* Find(int32_t handle);
    void FillAmplitudes();
    int32_t Add(std::unique_ptr<Sound> sound);

    mutable std::mutex lock_;
    std::map<int32_t, std::unique_ptr<Sound>> sounds_;
    int32_t nextHandle_ = 1;
    int32_t outputRate_;
    int32_t curve_ = 0;
    // VolumeAmplitude of each volume on curve_, so that Mix need not work it out for every sound.
    std::array<double, 256> amplitudes_{};
    bool ignoreLoopInfo_ = false;
    int32_t storage_ = StorageDecoded;
    bool silent_ = false;
    MixSource* source_ = nullptr;
    // The samples of a sound that needs no resampling while Mix adds them up; kept to spare an
    // allocation per call.
    std::vector<float> scratch_;
};

} // namespace platform
