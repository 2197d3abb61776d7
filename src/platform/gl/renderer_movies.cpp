// Movies as image handles: the decoder's frame at the play position, uploaded when it changes.

#include "platform/audio/audio_output.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_gpu.h"

#include <epoxy/gl.h>

namespace platform {

namespace {

// Binds the movie's texture through the state cache and overwrites its top-left frame.width ×
// frame.height texels. An unpack alignment of 1 takes rows packed with no padding. The texture was
// made from the first frame's size, so each later frame is expected to fit in it.
void UploadFrame(GlStateCache& state, const TextureStore& store, const RgbaImage& frame) {
    state.BindTexture2D(store.texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    frame.pixels.data());
}

} // namespace

// Copies the file into one shared buffer. The decoder opens it, with the GL maximum texture side
// as its limit, and the same buffer goes to the sound at the end. Returns NoHandle when the
// decoder does not open, when the texture store cannot be made, or when no handle is given.
int Renderer::CreateMovieImageFromFileImage(std::span<const uint8_t> file) {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(file.begin(), file.end());
    auto decoder = MovieDecoder::Open(*bytes, maxSide);
    if (!decoder) {
        return NoHandle;
    }
    // The frame at position 0 fixes the texture's size and gives its first contents.
    const RgbaImage& first = decoder->FrameAt(0);
    auto store =
        MakeTextureStore(gpu_->state, first.width, first.height, first.pixels.data(), true, false);
    // A handle is taken only once the store exists, so a failed store never uses up a handle.
    const int handle = store ? NewHandle() : NoHandle;
    if (handle == NoHandle) {
        return NoHandle;
    }
    // The image entry's area is the whole texture, from (0, 0) to the first frame's size.
    gpu_->images[handle] = {store, {0, 0, first.width, first.height}};
    MovieEntry& movie = gpu_->movies[handle];
    movie.playback.lengthMilliseconds = decoder->LengthMilliseconds();
    movie.playback.anchorMicroseconds = gpu_->movieClock->NowMicroseconds();
    // Records which frame the texture holds, so that UpdateMovieImages uploads nothing until the
    // decoder reports another frame start.
    movie.shownFrameMicroseconds = decoder->ShownFrameStartMicroseconds();
    movie.decoder = std::move(decoder);
    movie.store = std::move(store);
    // Uses the mixer set by SetMovieMixer if any, otherwise GameMixer(). The mixer is read only
    // here, so a later SetMovieMixer does not change existing movies.
    movie.sound =
        MovieSound(gpu_->movieMixer != nullptr ? *gpu_->movieMixer : GameMixer(), std::move(bytes));
    return handle;
}

// Play, pause, seek and speed share one form. They return -1 for an unknown handle and 0
// otherwise. After the playback changes, the sound follows the new playback so that audio keeps in
// step with the picture.
int Renderer::PlayMovie(int image) {
    const auto found = gpu_->movies.find(image);
    if (found == gpu_->movies.end()) {
        return -1;
    }
    PlayMovieAt(found->second.playback, gpu_->movieClock->NowMicroseconds());
    found->second.sound.Follow(found->second.playback, gpu_->movieClock->NowMicroseconds());
    return 0;
}

int Renderer::PauseMovie(int image) {
    const auto found = gpu_->movies.find(image);
    if (found == gpu_->movies.end()) {
        return -1;
    }
    PauseMovieAt(found->second.playback, gpu_->movieClock->NowMicroseconds());
    found->second.sound.Follow(found->second.playback, gpu_->movieClock->NowMicroseconds());
    return 0;
}

int Renderer::SeekMovie(int image, int64_t milliseconds) {
    const auto found = gpu_->movies.find(image);
    if (found == gpu_->movies.end()) {
        return -1;
    }
    SeekMovieAt(found->second.playback, milliseconds, gpu_->movieClock->NowMicroseconds());
    found->second.sound.Follow(found->second.playback, gpu_->movieClock->NowMicroseconds());
    return 0;
}

int Renderer::SetMovieSpeed(int image, double speed) {
    const auto found = gpu_->movies.find(image);
    if (found == gpu_->movies.end()) {
        return -1;
    }
    SetMovieSpeedAt(found->second.playback, speed, gpu_->movieClock->NowMicroseconds());
    found->second.sound.Follow(found->second.playback, gpu_->movieClock->NowMicroseconds());
    return 0;
}

int Renderer::SetMovieVolume(int volume, int image) {
    const auto found = gpu_->movies.find(image);
    if (found == gpu_->movies.end()) {
        return -1;
    }
    // Volume is held in 0..10000: 12000 is stored as 10000, and -5 as 0.
    found->second.volume = std::clamp(volume, 0, 10000);
    found->second.sound.SetVolume(found->second.volume);
    return 0;
}

int64_t Renderer::GetMoviePosition(int image) {
    const auto found = gpu_->movies.find(image);
    if (found == gpu_->movies.end()) {
        return -1;
    }
    // The position comes from the playback state and the clock alone; nothing is decoded.
    return MoviePositionAt(found->second.playback, gpu_->movieClock->NowMicroseconds());
}

int Renderer::GetMoviePlayState(int image) {
    const auto found = gpu_->movies.find(image);
    if (found == gpu_->movies.end()) {
        return -1;
    }
    // Returns 1 while playing, 0 when not, and -1 for an unknown handle.
    return MovieIsPlayingAt(found->second.playback, gpu_->movieClock->NowMicroseconds()) ? 1 : 0;
}

int64_t Renderer::GetMovieFrameDuration(int image) const {
    const auto found = gpu_->movies.find(image);
    return found == gpu_->movies.end() ? -1 : found->second.decoder->FrameDurationMicroseconds();
}

int Renderer::GetMovieFrameCount(int image) const {
    const auto found = gpu_->movies.find(image);
    return found == gpu_->movies.end() ? -1 : found->second.decoder->FrameCount();
}

// For each movie, decodes the frame at its present position. A frame is uploaded only when the
// decoder's shown frame start differs from the recorded one. Two calls within the same frame
// therefore cost no upload.
void Renderer::UpdateMovieImages() {
    const int64_t now = gpu_->movieClock->NowMicroseconds();
    for (auto& [handle, movie] : gpu_->movies) {
        const RgbaImage& frame = movie.decoder->FrameAt(MoviePositionAt(movie.playback, now));
        const int64_t start = movie.decoder->ShownFrameStartMicroseconds();
        if (start == movie.shownFrameMicroseconds) {
            continue;
        }
        // Draws already collected must still see the frame they were made with.
        Flush();
        UploadFrame(gpu_->state, *movie.store, frame);
        // Recorded only after the upload, so the next call compares against what the texture
        // really holds.
        movie.shownFrameMicroseconds = start;
    }
}

// Only the pointer is kept; the clock has to stay valid while any movie call reads it.
void Renderer::SetMovieClock(Clock& clock) {
    gpu_->movieClock = &clock;
}

void Renderer::SetMovieMixer(AudioMixer& mixer) {
    gpu_->movieMixer = &mixer;
}

} // namespace platform
