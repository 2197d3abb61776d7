#pragma once
// Where a movie stands in time: its play position follows a clock while it plays, at its speed,
// and stops at the movie's end. Pure arithmetic on the times it is given, so that it is tested on
// a clock that tests drive.

#include <cstdint>

namespace platform {

struct MoviePlayback {
    int64_t lengthMilliseconds = 0;
    bool playing = false;
    // Movie time per clock time; 1 is the movie's own pace.
    double speed = 1.0;
    // The position at the clock time below; the position runs on from there while playing.
    double anchorMilliseconds = 0.0;
    int64_t anchorMicroseconds = 0;
};

// 0 up to the length.
int64_t MoviePositionAt(const MoviePlayback& playback, int64_t nowMicroseconds);
// Playing and not yet at the end.
bool MovieIsPlayingAt(const MoviePlayback& playback, int64_t nowMicroseconds);
// Starts or goes on from the current position; at the end it stays at the end.
void PlayMovieAt(MoviePlayback& playback, int64_t nowMicroseconds);
void PauseMovieAt(MoviePlayback& playback, int64_t nowMicroseconds);
// The position becomes the given one, cut to 0..length; a playing movie plays on from there.
void SeekMovieAt(MoviePlayback& playback, int64_t milliseconds, int64_t nowMicroseconds);
// A speed of 0 or less holds the position still while the movie counts as playing.
void SetMovieSpeedAt(MoviePlayback& playback, double speed, int64_t nowMicroseconds);

} // namespace platform
