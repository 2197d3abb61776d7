/*
 * Brings a picture's from values up to date before a show or move writes new end values, so the
 * new transition starts from what is on screen. The remaining count is stepped first: if it has
 * run out, each from value copies its end value; otherwise each is blended between end and from by
 * remaining over length. Positions, corners and zoom blend in double, colours and opacity through
 * the integer InterpolatePictureValue.
 */
#include "picture/picture_transition.h"

#include "shell/shell_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Blends in double: value 100, from 200, r 3, t 10 gives 100 + 100 × 3 ÷ 10 = 130; callers
// truncate where they need an integer.
double Settle(double value, double from, int32_t r, int32_t t) {
    return value + (from - value) * r / t;
}

void SettleColours(Picture& p, int32_t r, int32_t t) {
    p.fromColorR = InterpolatePictureValue(p.colorR, p.fromColorR, r, t);
    p.fromColorG = InterpolatePictureValue(p.colorG, p.fromColorG, r, t);
    p.fromColorB = InterpolatePictureValue(p.colorB, p.fromColorB, r, t);
}

void SettleShared(Picture& p, int32_t r, int32_t t) {
    p.fromZoomX = Settle(p.zoomX, p.fromZoomX, r, t);
    p.fromZoomY = Settle(p.zoomY, p.fromZoomY, r, t);
    p.fromAngle = static_cast<int32_t>(
        p.angle + std::trunc((static_cast<double>(p.fromAngle) - p.angle) * r / t));
    SettleColours(p, r, t);
}

void EndValuesAsStart(Picture& p, bool corners) {
    if (corners) {
        p.fromCornerX = p.cornerX;
        p.fromCornerY = p.cornerY;
    } else {
        p.fromX = p.x;
        p.fromY = p.y;
    }
    p.fromPattern = p.pattern;
    p.fromOpacity = p.opacity;
    p.fromBlendMode = p.blendMode;
    p.fromZoomX = p.zoomX;
    p.fromZoomY = p.zoomY;
    p.fromAngle = p.angle;
    p.fromColorR = p.colorR;
    p.fromColorG = p.colorG;
    p.fromColorB = p.colorB;
}

} // namespace

int32_t InterpolatePictureValue(int32_t value, int32_t from, int32_t r, int32_t t) {
    // A t below 1 counts as 1, so a zero length cannot divide by zero; value 10, from 0, r 1, t 4
    // gives step −10 ÷ 4 = −2 and a result of 8.
    const int64_t step = (static_cast<int64_t>(from) - value) * r / std::max(1, t);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value + step)));
}

void RestartPictureTransition(Picture& p, TransitionForm form) {
    const int64_t next = static_cast<int64_t>(p.remainingFrames) - shellState().shell.FrameStep;
    // The count stops at −1, so a long-finished transition cannot drift lower.
    const int32_t r = static_cast<int32_t>(std::max<int64_t>(next, -1));
    p.remainingFrames = r;
    // A transition that still runs has a length of at least its remaining time.
    const int32_t t = std::max(1, p.durationFrames);
    const bool corners = form == TransitionForm::Corners;
    if (r <= 0) {
        EndValuesAsStart(p, corners);
        if (form == TransitionForm::TextShow) {
            p.fromOpacity = 0;
        }
        return;
    }
    if (corners) {
        for (size_t i = 0; i < 4; ++i) {
            p.fromCornerX[i] = std::trunc(Settle(p.cornerX[i], p.fromCornerX[i], r, t));
            p.fromCornerY[i] = std::trunc(Settle(p.cornerY[i], p.fromCornerY[i], r, t));
        }
    } else {
        p.fromX = std::trunc(Settle(p.x, p.fromX, r, t));
        p.fromY = std::trunc(Settle(p.y, p.fromY, r, t));
    }
    SettleShared(p, r, t);
    if (form == TransitionForm::Move) {
        p.fromOpacity = InterpolatePictureValue(p.opacity, p.fromOpacity, r, t);
    }
}
