// Drawing, effects, text pictures and movies are not built yet: pictures are not drawn, effects
// start nothing, text shows do nothing and no image is a movie. Filter images release what they
// hold.
#include "picture/picture_drawing.h"
#include "picture/picture_effects.h"
#include "picture/picture_movie.h"
#include "picture/picture_renderer.h"
#include "picture/picture_show.h"
#include "platform/renderer.h"

void DrawPicture(Picture& /*picture*/, int32_t /*mode*/) {}

void ApplyPictureEffect(Picture& /*picture*/, int32_t /*code*/, int32_t /*p1*/, int32_t /*p2*/,
                        int32_t /*p3*/, int32_t /*frames*/) {}

void EnsureFilterImage(Picture& /*picture*/) {}

int32_t ReleaseFilterImage(Picture& picture) {
    picture.filters.clear();
    if (picture.filterImage == -1) {
        return 0;
    }
    if (platform::Renderer* renderer = PictureRenderer()) {
        for (int32_t cell : picture.cells) {
            renderer->DeleteHandle(cell);
        }
        renderer->DeleteHandle(picture.filterImage);
    }
    picture.image = picture.originalImage;
    picture.cells = picture.originalCells;
    picture.filterImage = -1;
    picture.originalImage = -1;
    picture.originalCells.clear();
    return 1;
}

void ApplyPictureFilter(Picture& /*picture*/, const std::vector<int32_t>& /*filter*/) {}

std::string FormatPictureWatchLine(const Picture& /*picture*/, int32_t /*kind*/) {
    return {};
}

int32_t PlayPictureMovie(int32_t /*image*/) {
    return -1;
}
void PausePictureMovie(int32_t /*image*/) {}
void SeekPictureMovie(int32_t /*image*/, int32_t /*milliseconds*/) {}
void SetPictureMovieSpeed(int32_t /*image*/, double /*rate*/) {}
void SetPictureMovieVolume(int32_t /*image*/, int32_t /*volume*/) {}
int32_t GetPictureMoviePosition(int32_t /*image*/) {
    return 0;
}
int32_t GetPictureMoviePlayState(int32_t /*image*/) {
    return 0;
}
int64_t GetPictureMovieFrameDuration(int32_t /*image*/) {
    return 0;
}
int32_t GetPictureMovieFrameCount(int32_t /*image*/) {
    return 0;
}

// Text pictures need the text renderer, which is not built yet; until then they show nothing.
void ShowTextPictureRange(int32_t, int32_t, const std::string&, const TextPictureValues&) {}
void ShowTextPicture(Picture&, const TextPictureValues&, std::string) {}
