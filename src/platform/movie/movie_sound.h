#pragma once
// A movie's sound in a mixer, kept in step with the movie's playback: it plays from the movie's
// position at the movie's speed while the movie plays, and is silent otherwise. Made from the
// movie file; a movie without sound has none and every call does nothing. The mixer must outlive
// it. Main thread only.

#include "platform/movie/movie_playback.h"
#include "platform/audio/sound_decoder.h"

#include <cstdint>

namespace platform {

class AudioMixer;

class MovieSound {
public:
    MovieSound() = default;
    MovieSound(AudioMixer& mixer, SoundBytes file);
    ~MovieSound();
    MovieSound(MovieSound&& other) noexcept;
    MovieSound& operator=(MovieSound&& other) noexcept;
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    bool Present() const { return handle_ > 0; }
    // Called after every change of the playback (play, pause, seek, speed).
    void Follow(const MoviePlayback& playback, int64_t nowMicroseconds);
    // The movie volume, 0..10000, heard as that share of the full amplitude.
    void SetVolume(int volume);

private:
    AudioMixer* mixer_ = nullptr;
    int32_t handle_ = -1;
    int32_t ownRate_ = 0;
};

} // namespace platform
