/*
 * Binds one mixer sound, decoded from the movie file's audio, to a MoviePlayback. Follow either
 * stops the sound or restarts it at the movie's position, with its frequency scaled by the movie
 * speed. The handle is positive only when the mixer loaded the sound. A move hands the handle over
 * and leaves the source with a null mixer and handle -1, so only one object deletes the sound.
 */
#include "platform/movie/movie_sound.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/movie_audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

MovieSound::MovieSound(AudioMixer& mixer, SoundBytes file) : mixer_(&mixer) {
    // The lambda captures file by value, so it does not refer to the constructor's parameter once
    // that is gone.
    handle_ = mixer.LoadSoundFromDecoder([file] { return OpenMovieAudio(file); });
    ownRate_ = handle_ > 0 ? mixer.GetSoundFrequency(handle_) : 0;
}

MovieSound::~MovieSound() {
    if (mixer_ != nullptr && handle_ > 0) {
        mixer_->DeleteSound(handle_);
    }
}

MovieSound::MovieSound(MovieSound&& other) noexcept
    : mixer_(std::exchange(other.mixer_, nullptr)), handle_(std::exchange(other.handle_, -1)),
      ownRate_(other.ownRate_) {}

MovieSound& MovieSound::operator=(MovieSound&& other) noexcept {
    if (this != &other) {
        if (mixer_ != nullptr && handle_ > 0) {
            mixer_->DeleteSound(handle_);
        }
        mixer_ = std::exchange(other.mixer_, nullptr);
        handle_ = std::exchange(other.handle_, -1);
        ownRate_ = other.ownRate_;
    }
    return *this;
}

void MovieSound::Follow(const MoviePlayback& playback, int64_t nowMicroseconds) {
    if (!Present()) {
        return;
    }
    // A speed of 0 holds the picture still, so the sound stops too.
    if (!MovieIsPlayingAt(playback, nowMicroseconds) || playback.speed <= 0.0) {
        mixer_->StopSound(handle_);
        return;
    }
    // Example: a 44100 Hz sound at speed 2 plays at 88200 Hz; any rate is capped at 768000 Hz.
    const double rate = std::min(ownRate_ * playback.speed, 768000.0);
    mixer_->SetSoundFrequency(static_cast<int32_t>(std::lround(rate)), handle_);
    // The position is set before starting, so each call resumes from the movie's current time
    // rather than from wherever the sound had got to.
    mixer_->SetSoundPositionMs(MoviePositionAt(playback, nowMicroseconds), handle_);
    mixer_->StartSound(handle_, PlayOnce, 0);
}

void MovieSound::SetVolume(int volume) {
    if (Present()) {
        // Example: 2500 gives a gain of 0.25; values outside 0..10000 are clamped first.
        mixer_->SetSoundGain(std::clamp(volume, 0, 10000) / 10000.0, handle_);
    }
}

} // namespace platform
