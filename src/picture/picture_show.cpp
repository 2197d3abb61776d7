/*
 * Shows and moves pictures, either immediately or by queuing a delayed command. With a delay of
 * one frame or more, the values are packed into a vector of numbers with the file name and queued,
 * and the picture is left untouched. A show resets the picture's flags, checks its cell limits,
 * applies the image or window name and restarts the transition. It then sets the end values; when
 * no image was shown before, it also sets start values so the picture fades in from opacity 0. A
 * move only restarts the transition and sets end values. Each path ends by setting remainingFrames
 * and durationFrames, and a failed pattern check returns before that, leaving the old timing.
 */
#include "picture/picture_show.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "picture/command_place.h"
#include "picture/delayed_picture_command.h"
#include "picture/picture_effects.h"
#include "picture/picture_file_name.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_movie.h"
#include "picture/picture_place.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/picture_transition.h"
#include "picture/picture_update.h"
#include "picture/show_steps.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Point = ShowPoint;

int32_t DataFormatVersion() {
    return gameData().basicSettings.DataFormatVersion();
}

// The catalog text is formatted with the picture number and both division counts, and the third
// text is passed to ReportError unchanged.
void ReportDivisions(const char16_t* format, const char16_t* advice, const Picture& picture,
                     int32_t divisionsX, int32_t divisionsY, const std::string& third) {
    ReportError(true, FormatText(GetCatalogText(format), picture.number, divisionsX, divisionsY),
                GetCatalogText(advice), third);
}

// The limits on cells: below 1 raised to 1 (reported in test play); 10,000 cells or more, or
// more images than the kit holds, refuse the show. False when the picture is not to be shown.
bool CheckDivisions(Picture& picture, int32_t& divisionsX, int32_t& divisionsY) {
    // Below 1 is reported only in test play, but it is always raised to 1, so the product below is
    // at least 1.
    if (divisionsX < 1 || divisionsY < 1) {
        if (shellState().shell.TestPlayMode) {
            ReportDivisions(u"[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d",
                            u"ディレイを使用していた場合は↓と位置が変わることがあります", picture,
                            divisionsX, divisionsY, FormatEventLocation());
        }
        divisionsX = std::max(divisionsX, 1);
        divisionsY = std::max(divisionsY, 1);
    }
    // The product is taken in 64 bits so that large division counts cannot wrap. 100 by 100 gives
    // 10,000 and is refused; 99 by 101 gives 9,999 and passes.
    const int64_t cells = static_cast<int64_t>(divisionsX) * divisionsY;
    if (cells >= 10000) {
        ReportDivisions(u"【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d",
                        u"このピクチャは表示されません。分割数は1万個以内にしてください！", picture,
                        divisionsX, divisionsY, FormatEventLocation());
        picture.erased = true;
        return false;
    }
    platform::Renderer* renderer = PictureRenderer();
    // With no renderer, the image count is taken as 0, so only the cells count toward 32,000.
    const int64_t images = renderer != nullptr ? renderer->CountImageHandles() : 0;
    if (cells + images >= 32000) {
        ReportError(
            true,
            GetCatalogText(u"総スプライト数が32000を超えました！　これ以上は正常に表示されま"
                           u"せん。表示中のピクチャや、ピクチャの分割数を減らしてください"),
            FormatEventLocation(), "");
        // A refused show marks the picture erased, so it is not drawn with its old state.
        picture.erased = true;
        return false;
    }
    return true;
}

// Leaving corner placement: the quad shown now settles, and the picture stands at its centre.
void LeaveCorners(Picture& picture) {
    picture.byCorners = false;
    const int32_t r = picture.remainingFrames;
    const double t = std::max(1, picture.durationFrames);
    for (size_t i = 0; i < 4; ++i) {
        if (r > 0) {
            picture.fromCornerX[i] = std::trunc(
                picture.cornerX[i] + (picture.fromCornerX[i] - picture.cornerX[i]) * r / t);
            picture.fromCornerY[i] = std::trunc(
                picture.cornerY[i] + (picture.fromCornerY[i] - picture.cornerY[i]) * r / t);
        } else {
            picture.fromCornerX[i] = picture.cornerX[i];
            picture.fromCornerY[i] = picture.cornerY[i];
        }
    }
    // Position and start position both become the average of the four settled corners.
    picture.x = picture.fromX = 0.25 * (picture.fromCornerX[0] + picture.fromCornerX[1] +
                                        picture.fromCornerX[2] + picture.fromCornerX[3]);
    picture.y = picture.fromY = 0.25 * (picture.fromCornerY[0] + picture.fromCornerY[1] +
                                        picture.fromCornerY[2] + picture.fromCornerY[3]);
}

// The quad moves with its shape: by the offset, or so that its centre lands on the point.
void MoveQuad(Picture& picture, Point p, int32_t relative) {
    const double cx = std::trunc(0.25 * (picture.fromCornerX[0] + picture.fromCornerX[1] +
                                         picture.fromCornerX[2] + picture.fromCornerX[3]));
    const double cy = std::trunc(0.25 * (picture.fromCornerY[0] + picture.fromCornerY[1] +
                                         picture.fromCornerY[2] + picture.fromCornerY[3]));
    for (size_t i = 0; i < 4; ++i) {
        if (relative != 0) {
            picture.cornerX[i] = picture.fromCornerX[i] + p.x;
            picture.cornerY[i] = picture.fromCornerY[i] + p.y;
        } else {
            picture.cornerX[i] = picture.fromCornerX[i] + (p.x - cx);
            picture.cornerY[i] = picture.fromCornerY[i] + (p.y - cy);
        }
    }
}

// The pattern beyond the cells is reported; the caller then leaves the transition time alone.
bool PatternFits(const Picture& picture) {
    const size_t cells = picture.cells.size();
    // A picture with no cells always fits. With 4 cells, pattern 4 fits and pattern 5 is reported.
    if (cells == 0 || static_cast<int64_t>(cells) >= picture.pattern) {
        return true;
    }
    ReportError(true,
                FormatText(GetCatalogText(u"ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d "
                                          u"パターン%d(Max%d)"),
                           picture.number, picture.pattern, static_cast<int32_t>(cells)),
                GetCatalogText(u"※ディレイが設定されていた場合は、↓の位置とは異なります"),
                FormatEventLocation());
    return false;
}

// Packs the values after the delay and kind in this fixed order, with relative stored as 0 or 1.
// Whatever replays the queue reads them by position.
std::vector<int32_t> QueuedShow(const PictureShowValues& v, int32_t kind) {
    return {v.delayFrames, kind,      v.divisionsX, v.divisionsY,           v.x,     v.y,
            v.pattern,     v.opacity, v.options,    v.durationFrames,       v.zoomX, v.zoomY,
            v.angle,       v.anchor,  v.color,      v.relative != 0 ? 1 : 0};
}

std::vector<int32_t> QueuedMove(const PictureMoveValues& v) {
    return {v.delayFrames,
            DelayedMove,
            v.x,
            v.y,
            v.pattern,
            v.opacity,
            v.blendMode,
            v.durationFrames,
            v.zoomX,
            v.zoomY,
            v.angle,
            v.color,
            v.relative != 0 ? 1 : 0};
}

std::vector<int32_t> QueuedCornerShow(const PictureCornerShowValues& v) {
    std::vector<int32_t> numbers{v.delayFrames, DelayedShowByCorners, v.divisionsX, v.divisionsY};
    for (size_t i = 0; i < 4; ++i) {
        numbers.push_back(v.cornerX[i]);
        numbers.push_back(v.cornerY[i]);
    }
    numbers.insert(numbers.end(), {v.pattern, v.opacity, v.options, v.durationFrames, v.zoomX,
                                   v.zoomY, v.angle, v.anchor, v.color, v.relative != 0 ? 1 : 0});
    return numbers;
}

std::vector<int32_t> QueuedCornerMove(const PictureCornerMoveValues& v) {
    std::vector<int32_t> numbers{v.delayFrames, DelayedMoveByCorners};
    for (size_t i = 0; i < 4; ++i) {
        numbers.push_back(v.cornerX[i]);
        numbers.push_back(v.cornerY[i]);
    }
    numbers.insert(numbers.end(), {v.pattern, v.opacity, v.blendMode, v.durationFrames, v.zoomX,
                                   v.zoomY, v.angle, v.color, v.relative != 0 ? 1 : 0});
    return numbers;
}

// The part of a show that both show forms share after the name: the old file's release and the
// new file's bookkeeping.
void KeepFileNames(Picture& picture, const std::string& name, bool leaveCorners) {
    // A name that is unchanged requests no release. A new name asks for the old loaded image's
    // release under this picture number, and leaves corner placement when asked.
    if (name != picture.fileName) {
        if (!picture.loadedFileName.empty()) {
            RequestPictureImageRelease(picture.loadedFileName, picture.number);
        }
        if (leaveCorners && picture.byCorners) {
            LeaveCorners(picture);
        }
    }
    picture.fileName = name;
    picture.loadedFileName = name;
    // The new name's release is withdrawn after the old one is requested, so an empty name
    // withdraws nothing.
    if (!name.empty()) {
        WithdrawPictureImageRelease(name);
    }
}

// The start of the transition moves from the old anchor to the new one, so that the picture
// starts from the same box.
void ConvertAnchor(Picture& picture, int32_t newAnchor) {
    const std::array<float, 2> from =
        AnchorOffset(picture.fromAnchor, picture.width, picture.height);
    const std::array<float, 2> to = AnchorOffset(newAnchor, picture.width, picture.height);
    const float dx = static_cast<float>((from[0] - to[0]) * picture.fromZoomX / 100.0);
    const float dy = static_cast<float>((from[1] - to[1]) * picture.fromZoomY / 100.0);
    picture.fromX -= std::trunc(dx);
    picture.fromY -= std::trunc(dy);
}

} // namespace

// Splits a colour as digits in base 65536 and 256: 2 * 65536 + 3 * 256 + 4 = 131844 gives 2, 3, 4,
// each passed through PictureColourOf.
std::array<int32_t, 3> PictureColoursOf(int32_t color) {
    return {PictureColourOf(color / 65536), PictureColourOf((color % 65536) / 256),
            PictureColourOf(color % 256)};
}

void ShowPictureRange(int32_t first, int32_t last, const std::string& fileName,
                      const PictureShowValues& values, bool window) {
    const int32_t kind = window ? WindowShowKind : ImageShowKind;
    ShowOnRange(first, last,
                [&](Picture& picture) { ShowPicture(picture, values, kind, fileName); });
}

void ShowPicture(Picture& picture, const PictureShowValues& values, int32_t showKind,
                 std::string fileName) {
    // A queued show returns before any field of the picture changes here.
    if (values.delayFrames >= 1) {
        QueueDelayedPictureCommand(picture, QueuedShow(values, showKind), std::move(fileName),
                                   DelayedPictureWatchKind::Show);
        return;
    }
    const bool window = showKind == WindowShowKind;
    picture.erased = false;
    picture.notLoaded = false;
    picture.erasing = false;
    picture.isText = false;
    picture.isWindow = window;
    picture.shapeFilled = 1;
    picture.captureKind = -1;
    picture.hasCutOut = 0;
    ReleaseFilterImage(picture);
    picture.pixelFilter = runningGame().activeGameState.PicturePixelFilter;

    int32_t divisionsX = values.divisionsX;
    int32_t divisionsY = values.divisionsY;
    // Windows skip the cell limits, and their divisions are stored below as given.
    if (!window && !CheckDivisions(picture, divisionsX, divisionsY)) {
        return;
    }
    const Point p = FollowMapOnShow(picture, values.options, values.relative, values.x, values.y);
    picture.tiled = (values.options & PictureTiledOption) != 0;
    // The low four bits hold the blend mode, and 15 leaves the current mode as it is.
    const int32_t blend = values.options & 15;
    // A previous image of 0 takes the first-show path below, setting start values instead of
    // converting the anchor.
    picture.previousImage = picture.image;

    std::string name = std::move(fileName);
    bool named = false;
    if (window) {
        picture.byCorners = false;
        named = ApplyWindowOrShapeName(picture, name);
    } else {
        named = ApplyImageName(picture, divisionsX, divisionsY, name);
    }
    // A name that cannot be applied leaves the picture erased.
    if (!named) {
        picture.erased = true;
        return;
    }
    if (window) {
        picture.divisionsX = values.divisionsX;
        picture.divisionsY = values.divisionsY;
    }
    // Any result other than -1 rewinds the movie to position 0 and plays it again.
    if (PlayPictureMovie(picture.image) != -1) {
        SeekPictureMovie(picture.image, 0);
        PlayPictureMovie(picture.image);
    }
    // Passing true makes a picture with a new name leave corner placement before the transition
    // form is chosen from byCorners.
    KeepFileNames(picture, name, true);
    RestartPictureTransition(picture,
                             picture.byCorners ? TransitionForm::Corners : TransitionForm::Show);

    // ConvertAnchor reads fromAnchor as the old anchor, and the new anchor becomes the start
    // anchor once the conversion is done.
    picture.fromAnchor = picture.anchor;
    if (!picture.byCorners) {
        Point end = p;
        // A relative show adds the offset to the start position left by the transition restart.
        if (values.relative != 0) {
            end.x += picture.fromX;
            end.y += picture.fromY;
        }
        picture.x = end.x;
        picture.y = end.y;
        if (picture.previousImage != 0) {
            ConvertAnchor(picture, values.anchor);
        }
    } else {
        MoveQuad(picture, p, values.relative);
    }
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
    // On a first show, every start value equals its end value except opacity, which starts at 0,
    // and position, which starts at the given point.
    if (picture.previousImage == 0) {
        picture.fromPattern = picture.pattern;
        picture.fromBlendMode = picture.blendMode;
        picture.fromAngle = picture.angle;
        picture.fromOpacity = 0;
        picture.fromX = p.x;
        picture.fromY = p.y;
        picture.fromZoomX = picture.zoomX;
        picture.fromZoomY = picture.zoomY;
        StartColoursAtEnd(picture, values.color);
    }
    picture.fromAnchor = picture.anchor;
    picture.fromWidth = picture.width;
    picture.fromHeight = picture.height;
    // On a pattern error the loop offsets and transition time keep their old values.
    if (!window && !PatternFits(picture)) {
        return;
    }
    picture.loopOffsetX = 0;
    picture.loopOffsetY = 0;
    picture.remainingFrames = values.durationFrames;
    picture.durationFrames = values.durationFrames;
}

void ShowPictureRangeByCorners(int32_t first, int32_t last, const std::string& fileName,
                               const PictureCornerShowValues& values) {
    ShowOnRange(first, last,
                [&](Picture& picture) { ShowPictureByCorners(picture, values, fileName); });
}

void ShowPictureByCorners(Picture& picture, const PictureCornerShowValues& values,
                          std::string fileName) {
    if (values.delayFrames >= 1) {
        QueueDelayedPictureCommand(picture, QueuedCornerShow(values), std::move(fileName),
                                   DelayedPictureWatchKind::Show);
        return;
    }
    picture.erased = false;
    picture.notLoaded = false;
    picture.erasing = false;
    picture.isText = false;
    picture.isWindow = false;
    picture.shapeKind = -1;
    picture.captureKind = -1;
    picture.hasCutOut = 0;
    picture.pixelFilter = runningGame().activeGameState.PicturePixelFilter;
    // A picture not yet placed by corners gets corners from its drawn rectangle, so the transition
    // starts from the shape shown.
    if (!picture.byCorners) {
        SetCornersFromRect(picture, picture.drawnRect);
    }
    int32_t divisionsX = values.divisionsX;
    int32_t divisionsY = values.divisionsY;
    if (!CheckDivisions(picture, divisionsX, divisionsY)) {
        return;
    }
    std::array<double, 4> givenX{};
    std::array<double, 4> givenY{};
    for (size_t i = 0; i < 4; ++i) {
        // Only corner 0 goes through map following, and the shift found for it is then added to
        // the other three below.
        const Point p = i == 0 ? FollowMapOnShow(picture, values.options, values.relative,
                                                 values.cornerX[i], values.cornerY[i])
                               : Point{static_cast<double>(values.cornerX[i]),
                                       static_cast<double>(values.cornerY[i])};
        givenX[i] = p.x;
        givenY[i] = p.y;
    }
    // Map following decided on corner 0 applies the same offset to the others.
    const double offsetX = givenX[0] - values.cornerX[0];
    const double offsetY = givenY[0] - values.cornerY[0];
    for (size_t i = 1; i < 4; ++i) {
        givenX[i] += offsetX;
        givenY[i] += offsetY;
    }
    const int32_t blend = values.options & 15;
    picture.previousImage = picture.image;
    ReleaseFilterImage(picture);

    std::string name = std::move(fileName);
    if (!ApplyImageName(picture, divisionsX, divisionsY, name)) {
        picture.erased = true;
        return;
    }
    // Passing false keeps the corner state, since this show stays in corner placement.
    KeepFileNames(picture, name, false);
    RestartPictureTransition(picture, TransitionForm::Corners);
    picture.fromAnchor = picture.anchor;
    for (size_t i = 0; i < 4; ++i) {
        // A relative offset keeps the map-following shift of the given corners.
        picture.cornerX[i] = values.relative != 0 ? picture.fromCornerX[i] + givenX[i] : givenX[i];
        picture.cornerY[i] = values.relative != 0 ? picture.fromCornerY[i] + givenY[i] : givenY[i];
    }
    if (picture.previousImage != 0) {
        ConvertAnchor(picture, values.anchor);
    }
    KeepOr(picture.pattern, values.pattern);
    KeepOr(picture.opacity, values.opacity);
    if (blend != 15) {
        picture.blendMode = blend;
    }
    // From data format 312, a corner show always resets angle and zoom to 0 and 100; older data
    // keeps the given values.
    if (DataFormatVersion() >= 312) {
        picture.angle = 0;
        picture.zoomX = 100.0;
        picture.zoomY = 100.0;
    } else {
        KeepOr(picture.angle, values.angle);
        KeepOr(picture.zoomX, values.zoomX);
        KeepOr(picture.zoomY, values.zoomY);
    }
    picture.anchor = static_cast<int16_t>(values.anchor);
    SetEndColours(picture, values.color);
    if (picture.previousImage == 0) {
        picture.cornerX = picture.fromCornerX = givenX;
        picture.cornerY = picture.fromCornerY = givenY;
        picture.fromPattern = picture.pattern;
        picture.fromBlendMode = picture.blendMode;
        picture.fromZoomX = picture.zoomX;
        picture.fromZoomY = picture.zoomY;
        picture.fromOpacity = 0;
        // The start angle is 0 when the angle is kept, and the given angle otherwise.
        picture.fromAngle = values.angle == PictureKeepValue ? 0 : values.angle;
        StartColoursAtEnd(picture, values.color);
    }
    picture.fromAnchor = picture.anchor;
    picture.fromWidth = picture.width;
    picture.fromHeight = picture.height;
    if (!PatternFits(picture)) {
        return;
    }
    // Corner placement turns on only after the pattern check passes, so a failed show keeps the
    // picture's previous form.
    picture.byCorners = true;
    picture.loopOffsetX = 0;
    picture.loopOffsetY = 0;
    picture.remainingFrames = values.durationFrames;
    picture.durationFrames = values.durationFrames;
}

void MovePicture(Picture& picture, const PictureMoveValues& values) {
    if (values.delayFrames >= 1) {
        QueueDelayedPictureCommand(picture, QueuedMove(values), "", DelayedPictureWatchKind::Move);
        return;
    }
    // The transition form follows the picture's current placement, and a move never changes
    // byCorners.
    RestartPictureTransition(picture,
                             picture.byCorners ? TransitionForm::Corners : TransitionForm::Move);
    picture.fromAnchor = picture.anchor;
    const Point p{static_cast<double>(values.x), static_cast<double>(values.y)};
    if (!picture.byCorners) {
        picture.x = p.x + (values.relative != 0 ? picture.fromX : 0.0);
        picture.y = p.y + (values.relative != 0 ? picture.fromY : 0.0);
    } else {
        MoveQuad(picture, p, values.relative);
    }
    KeepOr(picture.pattern, values.pattern);
    KeepOr(picture.opacity, values.opacity);
    if (values.blendMode != 15) {
        picture.blendMode = values.blendMode;
    }
    // Zoom changes only when both axes are given, so keeping either one keeps both.
    if (values.zoomX != PictureKeepValue && values.zoomY != PictureKeepValue) {
        picture.zoomX = values.zoomX;
        picture.zoomY = values.zoomY;
    }
    KeepOr(picture.angle, values.angle);
    SetEndColours(picture, values.color);
    // Text is measured again in place of the pattern check, and windows skip that check.
    if (picture.isText) {
        MeasurePictureText(picture.textRenderer, picture.width, picture.height);
    } else if (!picture.isWindow && !PatternFits(picture)) {
        return;
    }
    picture.remainingFrames = values.durationFrames;
    picture.durationFrames = values.durationFrames;
}

void MovePictureByCorners(Picture& picture, const PictureCornerMoveValues& values) {
    if (values.delayFrames >= 1) {
        QueueDelayedPictureCommand(picture, QueuedCornerMove(values), "",
                                   DelayedPictureWatchKind::Move);
        return;
    }
    // Text and windows cannot take corners, so they move with corner 0 as their point; the delay
    // passed on is already below 1.
    if (picture.isText || picture.isWindow) {
        MovePicture(picture, {values.cornerX[0], values.cornerY[0], values.pattern, values.opacity,
                              values.blendMode, values.durationFrames, values.zoomX, values.zoomY,
                              values.angle, values.color, values.delayFrames, values.relative});
        return;
    }
    // A picture not yet placed by corners gets corners from its shown rectangle, with 0.5 passed
    // at window scale 1 and 0.0 otherwise.
    if (!picture.byCorners) {
        SetCornersFromRect(picture,
                           ShownRect(picture, shellState().shell.WindowScale == 1 ? 0.5 : 0.0));
    }
    RestartPictureTransition(picture, TransitionForm::Corners);
    picture.fromAnchor = picture.anchor;
    for (size_t i = 0; i < 4; ++i) {
        picture.cornerX[i] =
            values.relative != 0 ? picture.fromCornerX[i] + values.cornerX[i] : values.cornerX[i];
        picture.cornerY[i] =
            values.relative != 0 ? picture.fromCornerY[i] + values.cornerY[i] : values.cornerY[i];
    }
    KeepOr(picture.pattern, values.pattern);
    KeepOr(picture.opacity, values.opacity);
    if (values.blendMode != 15) {
        picture.blendMode = values.blendMode;
    }
    if (values.zoomX != PictureKeepValue && values.zoomY != PictureKeepValue) {
        picture.zoomX = values.zoomX;
        picture.zoomY = values.zoomY;
    }
    KeepOr(picture.angle, values.angle);
    SetEndColours(picture, values.color);
    if (!PatternFits(picture)) {
        return;
    }
    // Timing is set and corner placement turns on only after the pattern check passes.
    picture.remainingFrames = values.durationFrames;
    picture.durationFrames = values.durationFrames;
    picture.byCorners = true;
}
