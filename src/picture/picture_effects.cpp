/*
 * Starts timed effects on a picture and manages the picture's private filtered copy of its image.
 * For moving values, ApplyPictureEffect takes the value now showing as the new start, then sets
 * the target and resets the countdown, so a new effect mid-transition does not jump. A filter is
 * first recorded and then applied. Applying always calls EnsureFilterImage first, so filters work
 * on a private copy and never on the shared image. ReleaseFilterImage puts the saved image and
 * cells back and clears the filters; DropPictureFilters calls it and re-cuts cells when none
 * survive.
 */
#include "picture/picture_effects.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "game/running_game.h"
#include "interpreter/event_location.h"
#include "interpreter/interpreter_state.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_movie.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "platform/gl/renderer.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>

namespace {

// 100 × 65536 + 100 × 256 + 100 = 6579300, the same neutral value as Picture's tint default.
constexpr int32_t kNeutralTint = 100 * 65536 + 100 * 256 + 100;

// Codes 9, 15 and 16 have no case of their own. Code 9 is inside the pattern-animation range; 15
// and 16 match no range and change nothing.
enum EffectCode : int32_t {
    FadingFlash = 0,
    Tint = 1,
    Shift = 2,
    Shake = 3,
    CentreZoom = 4,
    CycleBackAndForth = 5,
    CycleSawtooth = 6,
    Breathing = 7,
    PatternAnimationFirst = 8,
    PatternAnimationLast = 10,
    AxisShift = 11,
    ExtraZoom = 12,
    ExtraAngle = 13,
    ExtraOpacity = 14,
    RisingFlash = 17,
    MovieSpeed = 18,
    MoviePosition = 19,
    MovieVolume = 20,
    FilterFirst = 21,
    FilterLast = 24,
    Reset = 25,
    LevelsFilter = 26,
    DropFilters = 27,
};

// A filter's kind is its code minus FilterFirst, so 21..24 give 0..3 and code 26 gives 5.
enum FilterKind : int32_t {
    HueRelative = 0,
    HueAbsolute = 1,
    Blur = 2,
    Invert = 3,
    Levels = 5,
};

// Three signed parameters as a packed effect colour: each p ÷ 2 + 100, limited to 0..200.
int32_t PackEffectColour(int32_t red, int32_t green, int32_t blue) {
    // For example, -50 gives -25 + 100 = 75, and 300 gives 250, limited to 200. The division
    // truncates, so -1 gives 100.
    const auto channel = [](int32_t p) { return std::clamp(p / 2 + 100, 0, 200); };
    return channel(red) * 65536 + channel(green) * 256 + channel(blue);
}

// What a moving effect value shows now: end − (end − from) × remaining ÷ max(1, frames).
int32_t ValueNow(int32_t end, int32_t from, int32_t remaining, int32_t frames) {
    // The difference is multiplied in 64 bits, so a large range times many remaining frames cannot
    // overflow. For example, end 100, from 0, with 3 of 10 frames left gives 100 − 300 ÷ 10 = 70.
    return static_cast<int32_t>(end - (int64_t{end} - from) * remaining / std::max(1, frames));
}

int32_t TintNow(const Picture& p) {
    int32_t packed = 0;
    // Each byte is interpolated on its own, red first, and is packed back by shifting the result
    // left one byte per channel.
    for (const int32_t shift : {16, 8, 0}) {
        const int32_t end = (p.tint >> shift) & 0xff;
        const int32_t from = (p.fromTint >> shift) & 0xff;
        packed =
            packed * 256 + std::clamp(ValueNow(end, from, p.tintRemaining, p.tintFrames), 0, 200);
    }
    return packed;
}

void StartCentreZoom(Picture& p, int32_t x, int32_t y, int32_t zoom, int32_t frames) {
    // The zoom now showing becomes the new start value.
    const int32_t zoomNow =
        ValueNow(p.centerZoom, p.fromCenterZoom, p.centerZoomRemaining, p.centerZoomFrames);
    if (zoomNow == 100) {
        // Nothing zooms yet: the new centre holds from the start, so only the zoom moves.
        p.fromZoomCenterX = x;
        p.fromZoomCenterY = y;
    } else {
        // When a zoom is already under way, the centre continues from where it currently stands
        // rather than jumping to the new point.
        p.fromZoomCenterX =
            ValueNow(p.zoomCenterX, p.fromZoomCenterX, p.centerZoomRemaining, p.centerZoomFrames);
        p.fromZoomCenterY =
            ValueNow(p.zoomCenterY, p.fromZoomCenterY, p.centerZoomRemaining, p.centerZoomFrames);
    }
    p.fromCenterZoom = zoomNow;
    p.zoomCenterX = x;
    p.zoomCenterY = y;
    p.centerZoom = zoom;
    // Setting both frames and remaining restarts the countdown from the full duration.
    p.centerZoomFrames = p.centerZoomRemaining = frames;
}

// Every timed effect goes back to neutral: tints and centre zoom to 100, extra zoom to 100,
// everything else to 0. Filters and movie state are left unchanged.
void ResetEffects(Picture& p) {
    p.fadeFlashColor = p.fadeFlashFrames = p.fadeFlashRemaining = 0;
    p.riseFlashColor = p.riseFlashFrames = p.riseFlashRemaining = 0;
    p.tint = p.fromTint = kNeutralTint;
    p.tintFrames = p.tintRemaining = 0;
    p.shiftX = p.fromShiftX = p.shiftY = p.fromShiftY = p.shiftFrames = p.shiftRemaining = 0;
    p.shakeX = p.shakeY = p.shakeCount = p.shakePeriod = p.shakePhase = 0;
    p.zoomCenterX = p.fromZoomCenterX = p.zoomCenterY = p.fromZoomCenterY = 0;
    p.centerZoom = p.fromCenterZoom = 100;
    p.centerZoomFrames = p.centerZoomRemaining = 0;
    p.cycleColor = p.cyclePeriod = p.cycleCounter = p.cycleMode = 0;
    p.breathX = p.breathY = p.breathPhase = p.breathPeriod = p.breathPause = 0;
    p.animFirstPattern = p.animLastPattern = p.animCountdown = p.animInterval = p.animMode =
        p.animPattern = 0;
    p.axisShiftX = p.fromAxisShiftX = p.axisShiftY = p.fromAxisShiftY = p.axisShiftFrames =
        p.axisShiftRemaining = 0;
    p.extraZoomX = p.fromExtraZoomX = p.extraZoomY = p.fromExtraZoomY = 100;
    p.extraZoomFrames = p.extraZoomRemaining = 0;
    p.extraAngle = p.fromExtraAngle = p.extraAngleFrames = p.extraAngleRemaining = 0;
    p.extraOpacity = p.fromExtraOpacity = p.extraOpacityFrames = p.extraOpacityRemaining = 0;
    p.extraZoomActive = p.extraAngleActive = p.axisShiftActive = false;
}

// The cells of the picture's image cut by its divisions, rows outer.
std::vector<int32_t> CutCells(platform::Renderer& renderer, const Picture& p, int32_t columns,
                              int32_t rows) {
    // With a cut-out, the whole image becomes a single cell and the divisions are ignored.
    std::vector<int32_t> cells;
    if (p.hasCutOut != 0) {
        cells.push_back(renderer.CreateSubImage(0, 0, p.imageWidth, p.imageHeight, p.image));
        return cells;
    }
    // Divisions come from game data; a picture never holds more than 10,000 cells.
    if (columns < 1 || rows < 1 || int64_t{columns} * rows > 10000) {
        return cells;
    }
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // Cells are cut row by row at column × width, row × height, which keeps pattern n at
            // cells[n - 1].
            cells.push_back(renderer.CreateSubImage(column * p.width, row * p.height, p.width,
                                                    p.height, p.image));
        }
    }
    return cells;
}

void StartMovieSpeed(Picture& p, int32_t percent) {
    // A positive percent plays at percent ÷ 100, so 150 plays at 1.5. Zero or a negative percent
    // pauses the movie.
    if (percent > 0) {
        SetPictureMovieSpeed(p.image, percent * 0.01);
        PlayPictureMovie(p.image);
        p.movieSpeed = percent;
        p.moviePlaying = 1;
    } else {
        PausePictureMovie(p.image);
        p.movieSpeed = 0;
        p.moviePlaying = 0;
    }
}

void AddFilter(Picture& p, int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t frames) {
    // Text pictures, shapes and movies take no filters.
    if (p.isText || p.shapeKind >= 0 || p.isMovie == 1) {
        return;
    }
    // The filter is stored as (kind, three parameters, frames) and applied at once. The stored
    // list is what the release clears.
    p.filters.push_back({code - FilterFirst, p1, p2, p3, frames});
    ApplyPictureFilter(p, p.filters.back());
}

void DropPictureFilters(Picture& p) {
    // Without a private image there is nothing to drop, and the picture is left as it is.
    if (p.filterImage == -1) {
        return;
    }
    ReleaseFilterImage(p);
    platform::Renderer* renderer = PictureRenderer();
    // On the soft-mode render-target path the original cells are deleted and none are kept. After
    // the release the cells may therefore be empty, and they are cut again from the restored
    // image.
    if (p.cells.empty() && renderer != nullptr) {
        p.cells = CutCells(*renderer, p, p.divisionsX, p.divisionsY);
    }
}

} // namespace

void ApplyPictureEffect(Picture& p, int32_t code, int32_t p1, int32_t p2, int32_t p3,
                        int32_t frames) {
    // Durations of 2 or more are divided by the frame step, so 30 frames at step 2 become 15. A
    // step below 1 counts as 1, and durations of 0 and 1 stay unchanged.
    if (frames >= 2) {
        frames /= std::max(1, shellState().shell.FrameStep);
    }
    switch (code) {
    case FadingFlash:
        p.fadeFlashColor = PackEffectColour(p1, p2, p3);
        p.fadeFlashFrames = p.fadeFlashRemaining = frames;
        break;
    case Tint:
        // The tint now showing becomes the start, so a tint begun mid-transition continues
        // smoothly.
        p.fromTint = TintNow(p);
        p.tint = PackEffectColour(p1, p2, p3);
        p.tintFrames = p.tintRemaining = frames;
        break;
    case Shift:
        p.fromShiftX = ValueNow(p.shiftX, p.fromShiftX, p.shiftRemaining, p.shiftFrames);
        p.fromShiftY = ValueNow(p.shiftY, p.fromShiftY, p.shiftRemaining, p.shiftFrames);
        p.shiftX = p1;
        p.shiftY = p2;
        p.shiftFrames = p.shiftRemaining = frames;
        break;
    case Shake:
        p.shakeX = p1;
        p.shakeY = p2;
        p.shakeCount = p3;
        // The period is at least 1 frame, and the phase starts at twice the period, computed with
        // wrapping arithmetic.
        p.shakePeriod = std::max(1, frames);
        p.shakePhase = wrapping::Product(2, std::max(1, frames));
        break;
    case CentreZoom:
        StartCentreZoom(p, p1, p2, p3, frames);
        break;
    case CycleBackAndForth:
    case CycleSawtooth:
        p.cycleColor = PackEffectColour(p1, p2, p3);
        p.cyclePeriod = frames;
        p.cycleCounter = 0;
        // Back-and-forth gives mode 0 and sawtooth gives mode 1.
        p.cycleMode = code - CycleBackAndForth;
        break;
    case Breathing:
        p.breathX = p1;
        p.breathY = p2;
        p.breathPause = p3;
        p.breathPeriod = frames;
        // The breathing phase also starts at twice the period, but the period here is not raised
        // to 1.
        p.breathPhase = wrapping::Product(2, frames);
        break;
    case AxisShift:
        p.fromAxisShiftX =
            ValueNow(p.axisShiftX, p.fromAxisShiftX, p.axisShiftRemaining, p.axisShiftFrames);
        p.fromAxisShiftY =
            ValueNow(p.axisShiftY, p.fromAxisShiftY, p.axisShiftRemaining, p.axisShiftFrames);
        p.axisShiftX = p1;
        p.axisShiftY = p2;
        p.axisShiftFrames = p.axisShiftRemaining = frames;
        break;
    case ExtraZoom:
        p.fromExtraZoomX =
            ValueNow(p.extraZoomX, p.fromExtraZoomX, p.extraZoomRemaining, p.extraZoomFrames);
        p.fromExtraZoomY =
            ValueNow(p.extraZoomY, p.fromExtraZoomY, p.extraZoomRemaining, p.extraZoomFrames);
        p.extraZoomX = p1;
        p.extraZoomY = p2;
        p.extraZoomFrames = p.extraZoomRemaining = frames;
        break;
    case ExtraAngle:
        p.fromExtraAngle =
            ValueNow(p.extraAngle, p.fromExtraAngle, p.extraAngleRemaining, p.extraAngleFrames);
        // Only one angle value moves here; p2 and p3 are ignored.
        p.extraAngle = p1;
        p.extraAngleFrames = p.extraAngleRemaining = frames;
        break;
    case ExtraOpacity:
        p.fromExtraOpacity = ValueNow(p.extraOpacity, p.fromExtraOpacity, p.extraOpacityRemaining,
                                      p.extraOpacityFrames);
        p.extraOpacity = p1;
        p.extraOpacityFrames = p.extraOpacityRemaining = frames;
        break;
    case RisingFlash:
        p.riseFlashColor = PackEffectColour(p1, p2, p3);
        p.riseFlashFrames = p.riseFlashRemaining = frames;
        break;
    case MovieSpeed:
        StartMovieSpeed(p, p1);
        break;
    case MoviePosition:
        SeekPictureMovie(p.image, p1);
        p.moviePosition = p1;
        break;
    case MovieVolume:
        SetPictureMovieVolume(
            p.image,
            PictureMovieKitVolume(p1, runningGame().activeGameState.Sound.bgmMasterVolume));
        p.movieVolume = p1;
        break;
    case Reset:
        ResetEffects(p);
        break;
    case DropFilters:
        DropPictureFilters(p);
        break;
    default:
        // Codes 8..10 give animation modes 0..2. The animation starts on the first pattern, and
        // its countdown starts at the full interval.
        if (code >= PatternAnimationFirst && code <= PatternAnimationLast) {
            p.animFirstPattern = p1;
            p.animLastPattern = p2;
            p.animCountdown = p.animInterval = frames;
            p.animMode = code - PatternAnimationFirst;
            p.animPattern = p1;
        } else if ((code >= FilterFirst && code <= FilterLast) || code == LevelsFilter) {
            AddFilter(p, code, p1, p2, p3, frames);
        }
        break;
    }
}

// A picture that already has a private image is left as it is, so repeated filters build up on the
// same copy.
void EnsureFilterImage(Picture& p) {
    if (p.filterImage != -1) {
        return;
    }
    platform::Renderer* renderer = PictureRenderer();
    if (renderer == nullptr) {
        return;
    }
    // A window frame always uses 3 × 3 cells, whatever its divisions hold.
    const int32_t columns = p.isWindow ? 3 : p.divisionsX;
    const int32_t rows = p.isWindow ? 3 : p.divisionsY;
    const bool softMode = shellState().gameIni.SoftModeFlag == 1;
    // In soft mode a picture that is neither a capture nor a shape reloads its file uncached. The
    // image and cells are saved first so the release can restore them, and the saves are undone if
    // loading fails.
    if (softMode && p.captureKind < 1 && p.shapeKind < 0) {
        p.originalImage = p.image;
        p.originalCells = p.cells;
        if (LoadPictureImageUncached(p, columns, rows, p.fileName)) {
            p.filterImage = p.image;
        } else {
            p.originalImage = -1;
            p.originalCells.clear();
        }
        return;
    }
    const int32_t copy = renderer->CreateRenderTargetImage(p.imageWidth, p.imageHeight, !softMode);
    if (copy == platform::NoHandle) {
        return;
    }
    // The draw target is saved and restored so the caller keeps its own target. No blend and white
    // brightness make the copy a plain copy of the image.
    const int32_t previousTarget = renderer->GetDrawTarget();
    renderer->SetDrawTarget(copy);
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    renderer->SetDrawBrightness(255, 255, 255);
    renderer->DrawImage(0, 0, p.image, true);
    renderer->SetDrawTarget(previousTarget);
    p.filterImage = copy;
    p.originalImage = p.image;
    // Soft mode deletes the old cells and keeps no copy; otherwise they are saved for the release.
    if (softMode) {
        for (const int32_t cell : p.cells) {
            renderer->DeleteHandle(cell);
        }
    } else {
        p.originalCells = p.cells;
    }
    // From here the picture draws from the copy, with cells cut from that copy.
    p.image = copy;
    p.cells = CutCells(*renderer, p, columns, rows);
}

// Returns 1 when a private image was released and 0 when there was none. Without a renderer no
// handles are deleted, but the fields are still restored.
int32_t ReleaseFilterImage(Picture& p) {
    if (p.filterImage == -1) {
        return 0;
    }
    if (platform::Renderer* renderer = PictureRenderer()) {
        for (const int32_t cell : p.cells) {
            renderer->DeleteHandle(cell);
        }
        renderer->DeleteHandle(p.filterImage);
    }
    p.image = p.originalImage;
    p.cells = p.originalCells;
    p.filterImage = -1;
    p.originalImage = -1;
    p.originalCells.clear();
    p.filters.clear();
    return 1;
}

void ApplyPictureFilter(Picture& p, const std::vector<int32_t>& filter) {
    // An entry needs all five numbers: the kind, three parameters and frames.
    if (p.shapeKind >= 0 || p.isText || filter.size() < 5) {
        return;
    }
    // If no private copy could be made, the filter is skipped rather than applied to the shared
    // image.
    EnsureFilterImage(p);
    platform::Renderer* renderer = PictureRenderer();
    if (renderer == nullptr || p.filterImage == -1) {
        return;
    }
    const int32_t p1 = filter[1];
    const int32_t p2 = filter[2];
    const int32_t p3 = filter[3];
    const int32_t p4 = filter[4];
    const auto level = [](int32_t v) { return std::clamp(v, 0, 255); };
    switch (filter[0]) {
    case HueRelative:
        renderer->ApplyImageFilter(
            p.image, platform::HsbFilter{false, (p1 % 360 + 180) % 360 - 180, p2, p3});
        break;
    case HueAbsolute:
        renderer->ApplyImageFilter(p.image, platform::HsbFilter{true, p1, p2, p3});
        break;
    case Blur: {
        // The blur width is 8 up to p1 7, 16 up to 11, and 32 above that. Strength is clamp(p1, 0,
        // 16) × (p1 + 1) × 10, so p1 5 gives 300, and it is kept within int range.
        const int32_t width = p1 <= 7 ? 8 : (p1 <= 11 ? 16 : 32);
        const int64_t strength = int64_t{std::clamp(p1, 0, 16)} * (int64_t{p1} + 1) * 10;
        renderer->ApplyImageFilter(
            p.image, platform::GaussianFilter{
                         width, static_cast<int>(std::clamp<int64_t>(strength, 0, INT32_MAX))});
        break;
    }
    case Invert:
        renderer->ApplyImageFilter(p.image, platform::InvertFilter{});
        break;
    case Levels:
        renderer->ApplyImageFilter(
            p.image, platform::LevelsFilter{level(p1), level(p2), 100, level(p3), level(p4)});
        break;
    default:
        break;
    }
}

std::string FormatPictureWatchLine(const Picture& p, int32_t kind) {
    const InterpreterGlobals& globals = interpreterState().interpreter;
    // The line is empty unless the debug window is open and this picture is watched.
    if (!shellState().DebugWindowOpen || globals.PictureWatchSet.count(p.number) == 0) {
        return {};
    }
    std::string label;
    // Kinds other than 0, 1 and 2 get no action label, only the "/" and the text that follows.
    if (kind == 0) {
        label = GetCatalogText(u"New");
    } else if (kind == 1) {
        label = GetCatalogText(u"Move");
    } else if (kind == 2) {
        label = GetCatalogText(u"Delete");
    }
    label += "/";
    label += GetCatalogText(u"D");
    std::string line =
        FormatText(GetCatalogText(u"# PictureWatch=> %d <%s>"), p.number, label.c_str());
    // The place goes on a second, indented line. The map event and common event parts appear only
    // when they are not -1, and the line number is always shown.
    line += "\r\n    ";
    line += " -->[";
    const RunLoopPlace place = RunLoopPlaceNow();
    if (place.mapEventId != -1) {
        line += FormatText("MapEv%d/", place.mapEventId);
    }
    if (place.commonEventId != -1) {
        line += FormatText(GetCatalogText(u"ｺﾓﾝ%d/"), place.commonEventId);
    }
    line += FormatText(GetCatalogText(u"%d行]"), place.line);
    return line;
}
