/*
 * Computes where a picture stands from its values alone: an anchor offset inside a box, the
 * rectangle it is shown in now, and the four corners built from such a rectangle. ShownRect places
 * the start and end states each by its own anchor before blending them. Its result comes in left,
 * right, top, bottom order, the order SetCornersFromRect reads.
 */
#include "picture/picture_place.h"

#include <algorithm>
#include <cmath>

namespace {

// The anchor's point as fractions of the box; codes above 6 (and below 0) name the top-left.
std::array<double, 2> AnchorFractionPair(int32_t anchor) {
    switch (anchor) {
    case 1:
        return {0.5, 0.5};
    case 2:
        return {0.0, 1.0};
    case 3:
        return {1.0, 0.0};
    case 4:
        return {1.0, 1.0};
    case 5:
        return {0.5, 0.0};
    case 6:
        return {0.5, 1.0};
    default:
        return {0.0, 0.0};
    }
}

} // namespace

std::array<float, 2> AnchorOffset(int32_t anchor, int32_t width, int32_t height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The halves are integer divisions taken before the conversion, so a width of 7 gives 3, not
    // 3.5.
    const float halfW = static_cast<float>(width / 2);
    const float halfH = static_cast<float>(height / 2);
    switch (anchor) {
    case 1:
        return {halfW, halfH};
    case 2:
        return {0.0f, h};
    case 3:
        return {w, 0.0f};
    case 4:
        return {w, h};
    case 5:
        return {halfW, 0.0f};
    case 6:
        return {halfW, h};
    default:
        return {0.0f, 0.0f};
    }
}

std::array<double, 4> ShownRect(const Picture& p, double halfPixel) {
    const int32_t r = p.remainingFrames;
    const double t = std::max(p.durationFrames, 1);
    const std::array<double, 2> end = AnchorFractionPair(p.anchor);
    const std::array<double, 2> start = AnchorFractionPair(p.fromAnchor);
    const double leftEnd = p.x - end[0] * p.width * p.zoomX / 100.0;
    const double leftStart = p.fromX - start[0] * p.fromWidth * p.fromZoomX / 100.0;
    const double topEnd = p.y - end[1] * p.height * p.zoomY / 100.0;
    const double topStart = p.fromY - start[1] * p.fromHeight * p.fromZoomY / 100.0;
    double left = leftEnd;
    double top = topEnd;
    double zoomX = p.zoomX;
    double zoomY = p.zoomY;
    // A remainingFrames of -1 means no transition runs. Otherwise r ÷ t is the share of the start
    // state still left, e.g. r = 5 and t = 20 sit a quarter of the way from the end state back
    // toward the start.
    if (r != -1) {
        left = leftEnd + (leftStart - leftEnd) * r / t;
        top = topEnd + (topStart - topEnd) * r / t;
        zoomX = p.zoomX + (p.fromZoomX - p.zoomX) * r / t;
        zoomY = p.zoomY + (p.fromZoomY - p.zoomY) * r / t;
    }
    // Right and bottom add the scaled size plus halfPixel, and every edge is truncated toward
    // zero.
    return {std::trunc(left), std::trunc(left + zoomX * p.width / 100.0 + halfPixel),
            std::trunc(top), std::trunc(top + zoomY * p.height / 100.0 + halfPixel)};
}

void SetCornersFromRect(Picture& picture, const std::array<double, 4>& rect) {
    const double left = rect[0];
    const double right = rect[1];
    const double top = rect[2];
    const double bottom = rect[3];
    picture.cornerX = {left, right, left, right};
    picture.cornerY = {top, top, bottom, bottom};
}
