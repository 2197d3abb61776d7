#pragma once
// The kit's sound services: sounds made from file bytes, played by handle. The mixer implements
// them; tests of the sound manager put a recording fake in its place. Handles are positive and
// never reused; -1 is a failed creation. A call with a stale or unknown handle does nothing and
// returns -1. Main thread only; the mixer's device thread is reached only through these calls.

#include <cstdint>
#include <vector>

namespace platform {

// StartSound play types: once, or looping through the loop area.
constexpr int32_t PlayOnce = 1;
constexpr int32_t PlayLooping = 3;

// SetSoundStorageType kinds: decoded whole at creation, or kept packed and decoded while playing.
constexpr int32_t StorageDecoded = 0;
constexpr int32_t StoragePacked = 2;

class SoundKit {
public:
    virtual ~SoundKit() = default;

    // Settings for the sounds created after them: whether the file's own loop area is ignored,
    // and the storage kind.
    virtual void SetIgnoreSoundLoopInfo(int32_t ignore) = 0;
    virtual void SetSoundStorageType(int32_t kind) = 0;
    // A new sound from a whole file in memory; -1 when the bytes are no sound we can play.
    virtual int32_t LoadSoundFromMemory(const std::vector<uint8_t>& bytes) = 0;
    // A new sound that plays the same samples on its own; -1 for an unknown handle.
    virtual int32_t DuplicateSound(int32_t handle) = 0;
    virtual int32_t DeleteSound(int32_t handle) = 0;
    virtual void DeleteAllSounds() = 0;

    // The sound's own sample rate in Hz.
    virtual int32_t GetSoundFrequency(int32_t handle) = 0;
    // 1 playing, 0 not, -1 unknown handle.
    virtual int32_t IsSoundPlaying(int32_t handle) = 0;
    // Starts with a play type; fromStart 1 plays from the beginning, 0 from the current position.
    virtual int32_t StartSound(int32_t handle, int32_t playType, int32_t fromStart) = 0;
    virtual int32_t StopSound(int32_t handle) = 0;

    // Volume 0 (silent) to 255, heard through the selected volume curve.
    virtual int32_t SetSoundVolume(int32_t volume, int32_t handle) = 0;
    // Pan -255 (left only) to 255 (right only).
    virtual int32_t SetSoundPan(int32_t pan, int32_t handle) = 0;
    // Playback rate in Hz; -1 returns to the sound's own rate.
    virtual int32_t SetSoundFrequency(int32_t frequency, int32_t handle) = 0;
    virtual int32_t SetSoundPositionMs(int64_t milliseconds, int32_t handle) = 0;
    virtual int64_t GetSoundPositionMs(int32_t handle) = 0;
    virtual int64_t GetSoundLengthMs(int32_t handle) = 0;
    // The loop area: a looping sound jumps from its loop end (the end of the stream when none is
    // set) back to its loop point.
    virtual int32_t SetSoundLoopPointMs(int64_t milliseconds, int32_t handle) = 0;
    virtual int32_t SetSoundLoopPointSamples(int64_t sample, int32_t handle) = 0;
    virtual int32_t SetSoundLoopEndSamples(int64_t sample, int32_t handle) = 0;

    // 0: the curve of factor 50; 1: the curve of factor 10 (see volume_curve.h).
    virtual void SelectVolumeCurve(int32_t curve) = 0;
};

} // namespace platform
