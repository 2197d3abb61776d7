#pragma once
// One shown picture: an image or one cell of it, a movie, a capture, a text, a shape or a window
// frame, shown by number. A plain value: copies carry every field, the text renderer included.
// The picture holds image handles but owns none: images belong to the picture image cache, and a
// private filter image is released by the effects before a picture ends.
//
// Animated values come in pairs: the plain field is the value at the end of the running
// transition (and the one drawn when none runs), the field named with "from" the value at its
// start. With r = max(0, remainingFrames) and T = max(1, durationFrames) a pair (v, fromV) stands
// at v + (fromV - v) × r ÷ T.

#include "picture/picture_text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Passed as a pattern, opacity, zoom or angle, it leaves that setting unchanged.
constexpr int32_t PictureKeepValue = -1000000;

// Where a picture records the command that showed or moved it: map id, map event, common event,
// line; -1 where there is none.
using PictureCommandPlace = std::array<int32_t, 4>;

struct Picture {
    // Provided rather than defaulted: a list that grows by value-initialisation would otherwise
    // zero the whole record before the member initialisers write it again.
    Picture() {}

    int32_t image = 0;
    // image as it was when the current show began; 0 when the picture was not showing.
    int32_t previousImage = 0;
    PictureTextRenderer textRenderer;
    // The divided images of image, row by row; pattern n shows cells[n - 1].
    std::vector<int32_t> cells;
    // The file whose image the picture holds; released when another image replaces it.
    std::string loadedFileName;
    // The file name or keyword that the show received (after a cut-out prefix).
    std::string fileName;
    double x = 0.0, fromX = 0.0;
    double y = 0.0, fromY = 0.0;
    int32_t pattern = 1, fromPattern = 1;
    int32_t opacity = 0, fromOpacity = 0;
    int32_t blendMode = 0, fromBlendMode = 0;
    // Counted down by the frame step.
    int32_t remainingFrames = 0;
    int32_t durationFrames = 0;
    // Tenths of a degree.
    int32_t angle = 0, fromAngle = 0;
    // One cell (a text picture: the measured text).
    int32_t width = 0, fromWidth = 0;
    int32_t height = 0, fromHeight = 0;
    // Percent.
    double zoomX = 100.0, fromZoomX = 100.0;
    double zoomY = 100.0, fromZoomY = 100.0;
    // (percent - 100) × 2.55 truncated: -255..255, 0 neutral.
    int32_t colorR = 0, colorG = 0, colorB = 0;
    int32_t fromColorR = 0, fromColorG = 0, fromColorB = 0;
    // Added by drawing when a map-following picture wraps on a looping map.
    int32_t loopOffsetX = 0, loopOffsetY = 0;
    // Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right of the image, screen pixels.
    std::array<double, 4> cornerX{}, fromCornerX{};
    std::array<double, 4> cornerY{}, fromCornerY{};
    bool byCorners = false;
    // Per queued command: [0] its file name or text, [1] when present its watch-log line.
    std::vector<std::vector<std::string>> delayedTexts;
    // Per queued command: [0] frames still to wait, [1] kind, then its arguments.
    std::vector<std::vector<int32_t>> delayedCommands;
    bool isText = false;
    // Shown at an explicit size (a window frame or a shape): divisionsX, divisionsY hold the size.
    bool isWindow = false;
    // The position is in map pixels and follows the map scroll.
    bool followsMap = false;
    bool tiled = false;
    // 0 top-left, 1 centre, 2 bottom-left, 3 top-right, 4 bottom-right, 5 top-centre,
    // 6 bottom-centre.
    int16_t anchor = 0, fromAnchor = 0;
    int32_t number = -1;
    int32_t divisionsX = 1, divisionsY = 1;
    // A fade-out erase runs.
    bool erasing = false;
    // Ended; removed by the next picture update once no command is queued on it.
    bool erased = false;
    bool notLoaded = true;
    // Left, right, top, bottom of the last draw or update.
    std::array<double, 4> drawnRect{-100.0, -100.0, -100.0, -100.0};
    // Corners of a picture by corners at the last draw or update: four x values, four y values.
    std::array<double, 8> drawnCorners{};
    // The opacity of the last drawing (0 when it fell outside the screen); -1 before the first.
    int32_t drawnOpacity = -1;

    // Timed effects, started by the effect command and advanced by the picture update.
    int32_t fadeFlashColor = 0, fadeFlashFrames = 0, fadeFlashRemaining = 0;
    int32_t riseFlashColor = 0, riseFlashFrames = 0, riseFlashRemaining = 0;
    // Red, green and blue percentages packed as bytes 2, 1 and 0; 100 each is neutral.
    int32_t tint = 6579300, fromTint = 6579300, tintFrames = 0, tintRemaining = 0;
    int32_t shiftX = 0, fromShiftX = 0, shiftY = 0, fromShiftY = 0, shiftFrames = 0,
            shiftRemaining = 0;
    int32_t shakeX = 0, shakeY = 0, shakeCount = 0, shakePeriod = 0, shakePhase = 0;
    int32_t zoomCenterX = 0, fromZoomCenterX = 0, zoomCenterY = 0, fromZoomCenterY = 0;
    int32_t centerZoom = 100, fromCenterZoom = 100, centerZoomFrames = 0, centerZoomRemaining = 0;
    int32_t cycleColor = 0, cyclePeriod = 0, cycleCounter = 0, cycleMode = 0;
    int32_t breathX = 0, breathY = 0, breathPhase = 0, breathPeriod = 0, breathPause = 0;
    int32_t animFirstPattern = 0, animLastPattern = 0, animCountdown = 0, animInterval = 0,
            animMode = 0, animPattern = 0;
    int32_t axisShiftX = 0, fromAxisShiftX = 0, axisShiftY = 0, fromAxisShiftY = 0,
            axisShiftFrames = 0, axisShiftRemaining = 0;
    int32_t extraZoomX = 100, fromExtraZoomX = 100, extraZoomY = 100, fromExtraZoomY = 100,
            extraZoomFrames = 0, extraZoomRemaining = 0;
    int32_t extraAngle = 0, fromExtraAngle = 0, extraAngleFrames = 0, extraAngleRemaining = 0;
    int32_t extraOpacity = 0, fromExtraOpacity = 0, extraOpacityFrames = 0,
            extraOpacityRemaining = 0;

    PictureCommandPlace shownAt{-1, -1, -1, -1};
    PictureCommandPlace movedAt{-1, -1, -1, -1};
    // -1 an image; else 0 box, 1 line, 2 ellipse, 3 triangle, 4 and 5 gradients.
    int32_t shapeKind = -1;
    // Triangle direction or gradient colours.
    int32_t shapeVariant = -1;
    // 1 filled, 0 outline only.
    int32_t shapeFilled = 1;
    // 1 draws with nearest-neighbour filtering.
    int32_t pixelFilter = 0;
    // Milliseconds; -1 no movie.
    int32_t moviePosition = -1;
    // 1 playing, 0 paused or ended, -1 no movie.
    int32_t moviePlaying = -1;
    int32_t movieLoops = 0;
    int32_t movieVolume = 0;
    int32_t movieSpeed = 0;
    // 1 asks the next update to re-apply position, speed, volume and play state.
    int32_t movieRestorePending = 0;
    bool extraZoomActive = false, extraAngleActive = false, axisShiftActive = false;
    // Image filters applied to the picture, each (kind, three parameters, frames).
    std::vector<std::vector<int32_t>> filters;
    // The private filtered copy of the image and the shared image and cells it replaced; -1 none.
    int32_t filterImage = -1;
    int32_t originalImage = -1;
    std::vector<int32_t> originalCells;
    // 1 draws through the screen mask.
    int32_t maskMode = 0;
    // 1 the map capture, 2 the full-screen capture; 0 or -1 neither.
    int32_t captureKind = 0;
    int32_t hasCutOut = 0, cutX = 0, cutWidth = 0, cutY = 0, cutHeight = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t isMovie = 0;
};
