/*
 * Computes a movie's play position from an anchor, a position in milliseconds taken at a clock
 * time in microseconds, plus the time since then scaled by speed. Play, pause and speed changes
 * first move the anchor to the current position, so time already played keeps the old rate;
 * seeking sets the anchor directly.
 */
#include "platform/movie/movie_playback.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double ExactPositionAt(const MoviePlayback& playback, int64_t nowMicroseconds) {
    const auto length = static_cast<double>(playback.lengthMilliseconds);
    double position = playback.anchorMilliseconds;
    if (playback.playing && playback.speed > 0.0) {
        const double elapsed =
            static_cast<double>(nowMicroseconds - playback.anchorMicroseconds) / 1000.0;
        // A clock earlier than the anchor adds nothing. Example: an anchor of 1000 ms at 5,000,000
        // µs with speed 2, read at 5,500,000 µs, gives 1000 + 500 × 2 = 2000 ms.
        position += std::max(0.0, elapsed) * playback.speed;
    }
    return std::clamp(position, 0.0, length);
}

// Makes the current position the anchor, so that a change applies from now on.
void Reanchor(MoviePlayback& playback, int64_t nowMicroseconds) {
    playback.anchorMilliseconds = ExactPositionAt(playback, nowMicroseconds);
    playback.anchorMicroseconds = nowMicroseconds;
}

} // namespace

int64_t MoviePositionAt(const MoviePlayback& playback, int64_t nowMicroseconds) {
    return static_cast<int64_t>(std::floor(ExactPositionAt(playback, nowMicroseconds)));
}

bool MovieIsPlayingAt(const MoviePlayback& playback, int64_t nowMicroseconds) {
    // Playback reads as ended once the position reaches the length, while the playing flag itself
    // stays set.
    return playback.playing && ExactPositionAt(playback, nowMicroseconds) <
                                   static_cast<double>(playback.lengthMilliseconds);
}

void PlayMovieAt(MoviePlayback& playback, int64_t nowMicroseconds) {
    Reanchor(playback, nowMicroseconds);
    playback.playing = true;
}

void PauseMovieAt(MoviePlayback& playback, int64_t nowMicroseconds) {
    Reanchor(playback, nowMicroseconds);
    playback.playing = false;
}

void SeekMovieAt(MoviePlayback& playback, int64_t milliseconds, int64_t nowMicroseconds) {
    playback.anchorMilliseconds = static_cast<double>(
        std::clamp<int64_t>(milliseconds, 0, std::max<int64_t>(0, playback.lengthMilliseconds)));
    playback.anchorMicroseconds = nowMicroseconds;
}

void SetMovieSpeedAt(MoviePlayback& playback, double speed, int64_t nowMicroseconds) {
    Reanchor(playback, nowMicroseconds);
    // A non-finite speed becomes 0, which freezes the position.
    playback.speed = std::isfinite(speed) ? speed : 0.0;
}

} // namespace platform
