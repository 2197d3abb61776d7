/*
 * Forwards each movie operation on an image handle to the picture renderer. While no renderer
 * exists, the commands do nothing, PlayPictureMovie answers -1 and the queries answer 0.
 */
#include "picture/picture_movie.h"

#include "picture/picture_renderer.h"
#include "platform/gl/renderer.h"

#include <algorithm>

int32_t PlayPictureMovie(int32_t image) {
    platform::Renderer* renderer = PictureRenderer();
    return renderer != nullptr ? renderer->PlayMovie(image) : -1;
}

void PausePictureMovie(int32_t image) {
    if (platform::Renderer* renderer = PictureRenderer()) {
        renderer->PauseMovie(image);
    }
}

void SeekPictureMovie(int32_t image, int32_t milliseconds) {
    if (platform::Renderer* renderer = PictureRenderer()) {
        renderer->SeekMovie(image, milliseconds);
    }
}

void SetPictureMovieSpeed(int32_t image, double rate) {
    if (platform::Renderer* renderer = PictureRenderer()) {
        renderer->SetMovieSpeed(image, rate);
    }
}

void SetPictureMovieVolume(int32_t image, int32_t volume) {
    if (platform::Renderer* renderer = PictureRenderer()) {
        // The renderer takes the volume before the handle, the reverse of this function's own
        // parameter order.
        renderer->SetMovieVolume(volume, image);
    }
}

int32_t GetPictureMoviePosition(int32_t image) {
    platform::Renderer* renderer = PictureRenderer();
    const int64_t position = renderer != nullptr ? renderer->GetMoviePosition(image) : -1;
    // A negative position (no movie, or no renderer) becomes 0, and a value past the 32-bit range
    // is capped, e.g. 5,000,000,000 gives 2,147,483,647.
    return position < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(position, INT32_MAX));
}

int32_t GetPictureMoviePlayState(int32_t image) {
    platform::Renderer* renderer = PictureRenderer();
    // A negative renderer answer is clamped to 0.
    return renderer != nullptr ? std::max(0, renderer->GetMoviePlayState(image)) : 0;
}

int64_t GetPictureMovieFrameDuration(int32_t image) {
    platform::Renderer* renderer = PictureRenderer();
    return renderer != nullptr ? std::max<int64_t>(0, renderer->GetMovieFrameDuration(image)) : 0;
}

int32_t GetPictureMovieFrameCount(int32_t image) {
    platform::Renderer* renderer = PictureRenderer();
    return renderer != nullptr ? std::max(0, renderer->GetMovieFrameCount(image)) : 0;
}
