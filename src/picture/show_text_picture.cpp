// Text pictures: a compiled text shown by picture number, with no image of its own; its size is
// the measured size of its text.
#include "game/running_game.h"
#include "picture/command_place.h"
#include "picture/delayed_picture_command.h"
#include "picture/picture_effects.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"
#include "picture/picture_text.h"
#include "picture/picture_transition.h"
#include "picture/picture_update.h"
#include "picture/show_steps.h"

namespace {

// Packs the show into the flat list a delayed command keeps: the delay first, the DelayedTextShow
// code second, then the values in this order, with relative reduced to 0 or 1.
std::vector<int32_t> QueuedTextShow(const TextPictureValues& v) {
    return {v.delayFrames, DelayedTextShow,        v.x,     v.y,     v.pattern, v.opacity,
            v.options,     v.durationFrames,       v.zoomX, v.zoomY, v.angle,   v.anchor,
            v.color,       v.relative != 0 ? 1 : 0};
}

// Turns whatever the picture showed before (image, window, shape or capture) into a text picture.
// The shape and capture kinds are set to -1, and the pixel filter is read from the running game on
// each show.
void ResetToText(Picture& picture) {
    picture.erased = false;
    picture.notLoaded = false;
    picture.erasing = false;
    picture.isText = true;
    picture.isWindow = false;
    picture.shapeKind = -1;
    picture.shapeFilled = 1;
    ReleaseFilterImage(picture);
    picture.captureKind = -1;
    picture.hasCutOut = 0;
    picture.pixelFilter = runningGame().activeGameState.PicturePixelFilter;
}

// The image shown before goes at the end of the frame unless another picture shows its file.
void DropImage(Picture& picture) {
    // Requests are keyed by file name, so several pictures that drop the same file leave a single
    // entry.
    if (!picture.loadedFileName.empty()) {
        pictureState().pictureReleaseRequests.requested[picture.loadedFileName] = 1;
    }
    picture.loadedFileName.clear();
    picture.fileName.clear();
    // Both image handles are zeroed, so no previous image stays attached to a text picture.
    picture.previousImage = 0;
    picture.image = 0;
}

} // namespace

void ShowTextPictureRange(int32_t first, int32_t last, const std::string& text,
                          const TextPictureValues& values) {
    // ShowTextPicture takes the text by value, so each picture of the range gets its own copy of
    // it.
    ShowOnRange(first, last, [&](Picture& picture) { ShowTextPicture(picture, values, text); });
}

void ShowTextPicture(Picture& picture, const TextPictureValues& values, std::string text) {
    // A delay of one frame or more stores the show with the text and leaves the picture untouched;
    // zero or a negative delay shows it at once.
    if (values.delayFrames >= 1) {
        QueueDelayedPictureCommand(picture, QueuedTextShow(values), std::move(text),
                                   DelayedPictureWatchKind::Show);
        return;
    }
    ResetToText(picture);
    const ShowPoint p =
        FollowMapOnShow(picture, values.options, values.relative, values.x, values.y);
    // The low four bits pick the blend mode; 15 keeps the current one.
    const int32_t blend = values.options & 15;
    DropImage(picture);
    // Every show starts afresh: a finished transition fades in again from opacity 0.
    RestartPictureTransition(picture, TransitionForm::TextShow);

    // This must come before fromX and fromY are overwritten below: a relative show adds the
    // previous start position to the point.
    picture.x = p.x + (values.relative != 0 ? picture.fromX : 0.0);
    picture.y = p.y + (values.relative != 0 ? picture.fromY : 0.0);
    KeepOr(picture.pattern, values.pattern);
    KeepOr(picture.opacity, values.opacity);
    if (blend != 15) {
        picture.blendMode = blend;
    }
    KeepOr(picture.zoomX, values.zoomX);
    KeepOr(picture.zoomY, values.zoomY);
    KeepOr(picture.angle, values.angle);
    picture.anchor = static_cast<int16_t>(values.anchor);
    SetEndColours(picture, values.color);

    // A kept pattern or blend mode starts from the value kept, not from the keep code.
    picture.fromPattern = picture.pattern;
    picture.fromAngle = picture.angle;
    // The show always fades in from opacity 0 to the target opacity over durationFrames.
    picture.fromOpacity = 0;
    picture.fromBlendMode = picture.blendMode;
    picture.fromX = p.x;
    picture.fromY = p.y;
    picture.fromZoomX = picture.zoomX;
    picture.fromZoomY = picture.zoomY;
    picture.fromAnchor = static_cast<int16_t>(values.anchor);
    StartColoursAtEnd(picture, values.color);
    // Remaining and total frames start equal, so the transition runs its full length.
    picture.remainingFrames = values.durationFrames;
    picture.durationFrames = values.durationFrames;

    const PictureCommandPlace place = RunningCommandPlace();
    PictureTextStart start;
    // The text is moved here and must not be used after this line.
    start.text = std::move(text);
    start.nearestFilter = picture.pixelFilter;
    start.sourceMapEvent = place[1];
    start.sourceCommonEvent = place[2];
    start.sourceLine = place[3];
    start.originX = static_cast<float>(picture.fromX);
    start.originY = static_cast<float>(picture.fromY);
    start.typingSpeed = runningGame().activeGameState.message.TextSpeed;
    StartPictureText(picture.textRenderer, start);
    // The size depends on the text started just above, so it must follow StartPictureText. The
    // from size equals it, so the size does not animate.
    MeasurePictureText(picture.textRenderer, picture.width, picture.height);
    picture.fromWidth = picture.width;
    picture.fromHeight = picture.height;
    picture.loopOffsetX = 0;
    picture.loopOffsetY = 0;
}
