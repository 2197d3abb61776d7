#pragma once
// The movie operations on a picture's image handle. A handle that holds no movie answers -1 to
// PlayPictureMovie and 0 to the queries; the others do nothing on it. Main thread only.

#include <cstdint>

// Starts the movie (play type 1, no system play); -1 when the handle has no movie.
int32_t PlayPictureMovie(int32_t image);
void PausePictureMovie(int32_t image);
void SeekPictureMovie(int32_t image, int32_t milliseconds);
void SetPictureMovieSpeed(int32_t image, double rate);
// Volume 0..10000.
void SetPictureMovieVolume(int32_t image, int32_t volume);
int32_t GetPictureMoviePosition(int32_t image);
// 1 playing, 0 not.
int32_t GetPictureMoviePlayState(int32_t image);
// Microseconds per frame.
int64_t GetPictureMovieFrameDuration(int32_t image);
int32_t GetPictureMovieFrameCount(int32_t image);
