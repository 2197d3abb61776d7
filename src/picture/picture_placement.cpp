/*
 * Works out, for one picture and one frame, where and how it is drawn, without drawing anything.
 * PlacePicture snapshots the positions and builds the end/start pairs of zoom, angle and opacity,
 * freezing the start values while the picture is erasing. It then applies the timed zoom, breath,
 * angle, opacity and axis-shift effects and chooses a form: a box, a turned centre, a text origin
 * or four corners. Map following subtracts the scroll and wraps across looping maps, centre zoom
 * and shift come after, and the rect and corners for the property reader are written back into the
 * picture. The remaining public functions compute colour offsets, shift with shake, centre zoom,
 * tone caps, brightness passes and draw opacity for the same frame.
 */
#include "picture/picture_placement.h"

#include "picture/window_shape.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Turns tenths of a degree into radians: 900 tenths gives about π/2.
constexpr double kRadiansPerTenthDegree = 3.1415926535 / 1800.0;
// Added to integer positions before interpolating, so that truncation rounds down for every
// coordinate above -10,000.
constexpr int32_t kBias = 10000;
// Where a rotated image with an anchor code outside the table is drawn: out of sight.
constexpr double kOutOfSight = -10000.0;

// Clamping comes before the cast because converting an out-of-range double to an integer is
// undefined; within range the cast truncates toward zero, so 2.9 gives 2 and −2.9 gives −2.
int32_t TruncatePlacement(double value) {
    // Values from wild effect parameters stay inside int.
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// One channel of a packed effect colour (red × 65,536 + green × 256 + blue): 0 red, 1 green,
// 2 blue.
int32_t ChannelOf(int32_t packed, int channel) {
    // Example: 6,579,300 = 100 × 65,536 + 100 × 256 + 100, and each of the three channels reads
    // 100. Any channel code other than 0 or 1 reads blue.
    switch (channel) {
    case 0:
        return packed / 65536;
    case 1:
        return (packed % 65536) / 256;
    default:
        return packed % 256;
    }
}

// The anchor's offset into a box of w × h at the zoom, truncated.
int32_t AnchorShift(double fraction, int32_t size, double zoom) {
    // Example: fraction 0.5, width 64, zoom 150 gives 0.5 × 64 × 150 ÷ 100 = 48.
    return TruncatePlacement(fraction * size * zoom / 100.0);
}

bool IsTableAnchor(int32_t anchor) {
    // Only codes 0 to 6 count here: PlaceRotated sends any other code out of sight, although
    // AnchorFractionsOf gives such codes the fractions of code 5.
    return anchor >= 0 && anchor <= 6;
}

// A timed effect's value now: end − (end − from) × remaining ÷ max(1, frames). Events and saves
// set the pair to any values: their difference wraps as the game's integers do.
double EffectValueNow(int32_t end, int32_t from, int32_t remaining, int32_t frames) {
    // At remaining = frames this gives from, and at 0 it gives end. Example: end 200, from 100, 5
    // of 10 remaining gives 200 − 100 × 5 ÷ 10 = 150. A frame count of 0 or less divides by 1.
    return end -
           static_cast<double>(wrapping::Difference(end, from)) * remaining / std::max(1, frames);
}

// The working values of one frame: the picture's pairs after the erase freeze and the effects.
struct Working {
    // Each pair holds the end value and the from value in whole game pixels; the corners use the
    // order 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    int32_t x = 0;
    int32_t fromX = 0;
    int32_t y = 0;
    int32_t fromY = 0;
    std::array<int32_t, 4> cornerX{};
    std::array<int32_t, 4> fromCornerX{};
    std::array<int32_t, 4> cornerY{};
    std::array<int32_t, 4> fromCornerY{};
};

// While the picture is erasing, each from value is replaced by its end value, so position and
// corners stop moving during the erase fade. Every value is clamped into int32 and truncated.
Working Snapshot(const Picture& p) {
    Working w;
    w.x = TruncatePlacement(p.x);
    w.fromX = TruncatePlacement(p.erasing ? p.x : p.fromX);
    w.y = TruncatePlacement(p.y);
    w.fromY = TruncatePlacement(p.erasing ? p.y : p.fromY);
    for (size_t i = 0; i < 4; ++i) {
        w.cornerX[i] = TruncatePlacement(p.cornerX[i]);
        w.cornerY[i] = TruncatePlacement(p.cornerY[i]);
        w.fromCornerX[i] = TruncatePlacement(p.erasing ? p.cornerX[i] : p.fromCornerX[i]);
        w.fromCornerY[i] = TruncatePlacement(p.erasing ? p.cornerY[i] : p.fromCornerY[i]);
    }
    return w;
}

// The extra zoom multiplies both ends by its percent now, so zoom 100 with an extra 150 becomes
// 150. Breath is added afterwards, so the extra zoom does not scale it. Breath follows a triangle
// wave: w rises from 0 at phase 0 to period at phase = period, then falls back to 0 at twice the
// period. Example: period 20, phase 10 gives w = 10, adding half of breathX.
void ApplyZoomEffects(const Picture& p, PicturePlacement& out) {
    if (p.extraZoomActive) {
        const double fx =
            EffectValueNow(p.extraZoomX, p.fromExtraZoomX, p.extraZoomRemaining, p.extraZoomFrames);
        const double fy =
            EffectValueNow(p.extraZoomY, p.fromExtraZoomY, p.extraZoomRemaining, p.extraZoomFrames);
        out.zoomX *= fx / 100.0;
        out.fromZoomX *= fx / 100.0;
        out.zoomY *= fy / 100.0;
        out.fromZoomY *= fy / 100.0;
    }
    // A zero period would divide by zero, and a negative phase turns the breath off.
    if (p.breathPeriod != 0 && p.breathPhase >= 0) {
        const double period = p.breathPeriod;
        const double w = period - std::abs(static_cast<double>(p.breathPhase) - period);
        out.zoomX += w * p.breathX / period;
        out.fromZoomX += w * p.breathX / period;
        out.zoomY += w * p.breathY / period;
        out.fromZoomY += w * p.breathY / period;
    }
}

// The opacity effect is gated by the same extraAngleActive flag as the angle effect, and both are
// added to the end and from values alike.
void ApplyAngleAndOpacityEffects(const Picture& p, PicturePlacement& out) {
    if (!p.extraAngleActive) {
        return;
    }
    const double angleNow =
        EffectValueNow(p.extraAngle, p.fromExtraAngle, p.extraAngleRemaining, p.extraAngleFrames);
    out.angle = TruncatePlacement(out.angle + angleNow);
    out.fromAngle = TruncatePlacement(out.fromAngle + angleNow);
    const double opacityNow = EffectValueNow(p.extraOpacity, p.fromExtraOpacity,
                                             p.extraOpacityRemaining, p.extraOpacityFrames);
    out.opacity = TruncatePlacement(out.opacity + opacityNow);
    out.fromOpacity = TruncatePlacement(out.fromOpacity + opacityNow);
}

// Turns the shift vector (ax, ay), each scaled by the zoom now in percent, by the angle now. It
// then moves both ends of the position and of every corner by the result, wrapping like the game's
// integers. Zoom and angle effects must already be applied, because the angle and zoom now are
// read from out. Example: angle 0, ax 10, ay 0, zoom 200 gives dx = 20 and dy = 0.
void ApplyAxisShift(const Picture& p, const PicturePlacement& out, Working& w) {
    if (!p.axisShiftActive) {
        return;
    }
    const double a = out.AngleNowRadians();
    const double zx = out.ZoomXNow();
    const double zy = out.ZoomYNow();
    const double ax =
        EffectValueNow(p.axisShiftX, p.fromAxisShiftX, p.axisShiftRemaining, p.axisShiftFrames);
    const double ay =
        EffectValueNow(p.axisShiftY, p.fromAxisShiftY, p.axisShiftRemaining, p.axisShiftFrames);
    const int32_t dx = TruncatePlacement((std::cos(a) * ax * zx + std::sin(-a) * ay * zy) / 100.0);
    const int32_t dy = TruncatePlacement((std::sin(a) * ax * zx + std::cos(a) * ay * zy) / 100.0);
    // The positions are the game's integers: a shift past their range wraps.
    const auto move = [](int32_t& value, int32_t by) { value = wrapping::Sum(value, by); };
    move(w.x, dx);
    move(w.fromX, dx);
    move(w.y, dy);
    move(w.fromY, dy);
    for (size_t i = 0; i < 4; ++i) {
        move(w.cornerX[i], dx);
        move(w.fromCornerX[i], dx);
        move(w.cornerY[i], dy);
        move(w.fromCornerY[i], dy);
    }
}

// The unrotated box placed by the anchors of both states: left and top interpolated in biased
// integers, right and bottom from the current zoom and the end size.
struct Box {
    // Edges in game pixels once the bias has been removed; left and top keep the integer results
    // of the interpolation.
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// Each state's left and top edges carry kBias and are interpolated with integer division, which
// truncates toward zero; the bias makes that round down. Example: end left 0, from left 10, 1 of 3
// frames left gives biased 10,000 + 10 × 1 ÷ 3 = 10,003, so left is 3. Right and bottom are
// truncated while still biased, so they round down too, and the bias is removed last.
Box AnchorBox(const Picture& p, const PicturePlacement& out, const Working& w) {
    // t is at least 1 because PlacePicture raises durationFrames before it calls this.
    const int32_t r = out.remaining;
    const int32_t t = out.duration;
    const AnchorFractions end = AnchorFractionsOf(p.anchor);
    const AnchorFractions from = AnchorFractionsOf(p.fromAnchor);
    const int64_t endLeft = int64_t{w.x} + kBias - AnchorShift(end.x, p.width, out.zoomX);
    const int64_t fromLeft =
        int64_t{w.fromX} + kBias - AnchorShift(from.x, p.fromWidth, out.fromZoomX);
    const int64_t endTop = int64_t{w.y} + kBias - AnchorShift(end.y, p.height, out.zoomY);
    const int64_t fromTop =
        int64_t{w.fromY} + kBias - AnchorShift(from.y, p.fromHeight, out.fromZoomY);
    Box box;
    // Edges of any size from events and saves: the product wraps at 64 bits instead of
    // overflowing.
    const int64_t left = endLeft + wrapping::Product64(fromLeft - endLeft, r) / t;
    const int64_t top = endTop + wrapping::Product64(fromTop - endTop, r) / t;
    box.left = static_cast<double>(left);
    box.top = static_cast<double>(top);
    box.right = TruncatePlacement(static_cast<double>(left) + out.ZoomXNow() * p.width / 100.0);
    box.bottom = TruncatePlacement(static_cast<double>(top) + out.ZoomYNow() * p.height / 100.0);
    box.left -= kBias;
    box.right -= kBias;
    box.top -= kBias;
    box.bottom -= kBias;
    return box;
}

// The centre of the box of both states, interpolated in floating point.
void BoxCentre(const Picture& p, const PicturePlacement& out, const Working& w, double& cx,
               double& cy) {
    // Each state's centre is its anchor point moved by (0.5 − fraction) of the zoomed size.
    // Example: anchor 0 at x 100, width 64, zoom 100 puts the centre at 132. The two centres are
    // interpolated in doubles without truncation, unlike AnchorBox.
    const double r = out.remaining;
    const double t = out.duration;
    const AnchorFractions end = AnchorFractionsOf(p.anchor);
    const AnchorFractions from = AnchorFractionsOf(p.fromAnchor);
    const double endX = w.x + (0.5 - end.x) * p.width * out.zoomX / 100.0;
    const double fromX = w.fromX + (0.5 - from.x) * p.fromWidth * out.fromZoomX / 100.0;
    const double endY = w.y + (0.5 - end.y) * p.height * out.zoomY / 100.0;
    const double fromY = w.fromY + (0.5 - from.y) * p.fromHeight * out.fromZoomY / 100.0;
    cx = endX + (fromX - endX) * r / t;
    cy = endY + (fromY - endY) * r / t;
}

void PlaceRotated(const Picture& p, const PictureView& view, PicturePlacement& out,
                  const Working& w) {
    // An anchor code outside the table puts the centre at −10,000 on both axes.
    if (!IsTableAnchor(p.anchor)) {
        out.centreX = kOutOfSight;
        out.centreY = kOutOfSight;
        return;
    }
    BoxCentre(p, out, w, out.centreX, out.centreY);
    // For data below version 230 with anchor 5 or 6, the centre moves right by half the zoomed
    // width and up by half the zoomed height.
    if (view.dataVersion < 230 && (p.anchor == 5 || p.anchor == 6)) {
        out.centreX += 0.5 * p.width * out.ZoomXNow() / 100.0;
        out.centreY -= 0.5 * p.height * out.ZoomYNow() / 100.0;
    }
}

// The text origin is the box's top-left corner turned about the box centre: the half sizes (u, v)
// are rotated by the angle, taken from the centre, and the result is scaled to back-screen pixels.
// Example: angle 0, centre x 100, width 40, zoom 100, scale 2 gives (100 − 20) × 2 = 160. Unlike
// AnchorBox, width and height are interpolated between the two states here.
void PlaceText(const Picture& p, const PictureView& view, PicturePlacement& out, const Working& w) {
    double kx = 0;
    double ky = 0;
    BoxCentre(p, out, w, kx, ky);
    const double widthNow = DoublePairAt(p.width, p.fromWidth, out.remaining, out.duration);
    const double heightNow = DoublePairAt(p.height, p.fromHeight, out.remaining, out.duration);
    const double u = 0.5 * widthNow * out.ZoomXNow() / 100.0;
    const double v = 0.5 * heightNow * out.ZoomYNow() / 100.0;
    const double a = out.AngleNowRadians();
    out.textX = (kx - u * std::cos(a) + v * std::sin(a)) * view.scale;
    out.textY = (ky - u * std::sin(a) - v * std::cos(a)) * view.scale;
}

// Each corner is interpolated in 64-bit integers and truncated toward zero. The corners are then
// turned by the angle about their mean and truncated, and each offset from the mean is scaled by
// the zoom percent of its axis. Turning comes before zooming, so zoom runs along the screen axes.
// Example: x corners 0, 100, 0, 100 give a mean of 50; at angle 0 and zoom 200 the offset −50
// becomes −100, giving −50.
void PlaceCorners(const Picture& p, PicturePlacement& out, const Working& w) {
    std::array<int64_t, 4> x{};
    std::array<int64_t, 4> y{};
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (size_t i = 0; i < 4; ++i) {
        x[i] = w.cornerX[i] +
               (int64_t{w.fromCornerX[i]} - w.cornerX[i]) * out.remaining / out.duration;
        y[i] = w.cornerY[i] +
               (int64_t{w.fromCornerY[i]} - w.cornerY[i]) * out.remaining / out.duration;
        sumX += x[i];
        sumY += y[i];
    }
    // Integer division truncates the mean toward zero before the rotation uses it.
    const auto mx = static_cast<double>(sumX / 4);
    const auto my = static_cast<double>(sumY / 4);
    const double a = out.AngleNowRadians();
    const double zx = out.ZoomXNow();
    const double zy = out.ZoomYNow();
    for (size_t i = 0; i < 4; ++i) {
        const double dx = static_cast<double>(x[i]) - mx;
        const double dy = static_cast<double>(y[i]) - my;
        const int32_t turnedX = TruncatePlacement(mx + dx * std::cos(a) - dy * std::sin(a));
        const int32_t turnedY = TruncatePlacement(my + dy * std::cos(a) + dx * std::sin(a));
        out.cornerX[i] = TruncatePlacement((turnedX - mx) * zx / 100.0 + mx);
        out.cornerY[i] = TruncatePlacement((turnedY - my) * zy / 100.0 + my);
    }
    (void)p;
}

// Moves by whole map widths (heights) while the edge lies outside the screen, twice at most.
struct Wrap {
    // move is in the units of the edge it corrects (back-screen pixels for text, otherwise game
    // pixels); loopOffset is always in game pixels.
    double move = 0;
    int32_t loopOffset = 0;
};

// m is half the difference between back size and map size. When the map is no larger than the
// screen, an edge is wrapped once it falls below −m. A wider map uses 0 instead, unless
// alwaysNegativeThreshold is set. Example: back 640, map 20 × 32 = 640, so m = 0; an edge at −700
// gets +640 on the first pass and +640 more on the second, ending at 580. An edge more than two
// map sizes out stays outside.
Wrap WrapAxis(double edge, int32_t backSize, int32_t mapTiles, int32_t tileSize, int32_t scale,
              bool alwaysNegativeThreshold) {
    Wrap wrap;
    const int32_t mapPixels = mapTiles * tileSize;
    const int32_t m = (backSize - mapPixels) / 2;
    const double threshold = (m < 0 && !alwaysNegativeThreshold) ? 0.0 : -m;
    const double step = static_cast<double>(mapPixels) * scale;
    for (int pass = 0; pass < 2; ++pass) {
        if (edge + wrap.move < threshold) {
            wrap.move += step;
            wrap.loopOffset += mapPixels;
        } else if (edge + wrap.move > backSize) {
            wrap.move -= step;
            wrap.loopOffset -= mapPixels;
        }
    }
    return wrap;
}

// The loop offsets are reset first, so they hold only this frame's wraps. The scroll is in quarter
// pixels: with scrollX 130 and scale 2, text moves back by 260 ÷ 4 = 65 back-screen pixels, while
// other forms move by 130 ÷ 4 = 32 game pixels.
void FollowMap(Picture& p, const PictureView& view, PicturePlacement& out, Box& box) {
    p.loopOffsetX = 0;
    p.loopOffsetY = 0;
    const int32_t sx = view.scrollX / 4;
    const int32_t sy = view.scrollY / 4;
    switch (out.form) {
    case PictureForm::Text:
        out.textX -= static_cast<double>(int64_t{view.scrollX} * view.scale / 4);
        out.textY -= static_cast<double>(int64_t{view.scrollY} * view.scale / 4);
        break;
    case PictureForm::Corners:
        for (size_t i = 0; i < 4; ++i) {
            out.cornerX[i] -= sx;
            out.cornerY[i] -= sy;
        }
        return; // corners wrap after the centre zoom and shift
    default:
        box.left -= sx;
        box.right -= sx;
        box.top -= sy;
        box.bottom -= sy;
        out.centreX -= sx;
        out.centreY -= sy;
        break;
    }
    // The wrap tests textX for text and box.left or box.top otherwise, but the move is added to
    // the box, the centre and the text origin alike; only one of these is used by the form. The x
    // axis alone passes the text flag as alwaysNegativeThreshold.
    const bool text = out.form == PictureForm::Text;
    const int32_t scale = text ? view.scale : 1;
    if (view.loopX) {
        const Wrap wrap = WrapAxis(text ? out.textX : box.left, view.backWidth, view.mapWidth,
                                   view.tileSize, scale, text);
        box.left += wrap.move;
        box.right += wrap.move;
        out.centreX += wrap.move;
        out.textX += wrap.move;
        p.loopOffsetX += wrap.loopOffset;
    }
    if (view.loopY) {
        const Wrap wrap = WrapAxis(text ? out.textY : box.top, view.backHeight, view.mapHeight,
                                   view.tileSize, scale, false);
        box.top += wrap.move;
        box.bottom += wrap.move;
        out.centreY += wrap.move;
        out.textY += wrap.move;
        p.loopOffsetY += wrap.loopOffset;
    }
}

// The mean of the four corners serves as the wrap edge, always in game pixels (scale 1). It runs
// after the centre zoom and shift, and the same move is added to every corner.
void WrapCorners(Picture& p, const PictureView& view, PicturePlacement& out) {
    double averageX = 0;
    double averageY = 0;
    for (size_t i = 0; i < 4; ++i) {
        averageX += out.cornerX[i] / 4.0;
        averageY += out.cornerY[i] / 4.0;
    }
    if (view.loopX) {
        const Wrap wrap =
            WrapAxis(averageX, view.backWidth, view.mapWidth, view.tileSize, 1, false);
        for (double& x : out.cornerX) {
            x += wrap.move;
        }
        p.loopOffsetX += wrap.loopOffset;
    }
    if (view.loopY) {
        const Wrap wrap =
            WrapAxis(averageY, view.backHeight, view.mapHeight, view.tileSize, 1, false);
        for (double& y : out.cornerY) {
            y += wrap.move;
        }
        p.loopOffsetY += wrap.loopOffset;
    }
}

// e + (e − c) × (Z − 100) ÷ 100 + shift, in single precision.
double ZoomAndShift(double edge, int32_t centre, int32_t zoom, float shift) {
    // Computed in float: past 16,777,216 whole values are no longer exact. Example: edge 150,
    // centre 100, zoom 200, shift 0 gives 150 + 50 × 100 ÷ 100 = 200.
    const auto e = static_cast<float>(edge);
    return e +
           (e - static_cast<float>(centre)) * static_cast<float>(wrapping::Difference(zoom, 100)) /
               100.0f +
           shift;
}

// Text works in back-screen pixels, so the centre and the shift are multiplied by view.scale.
// Corners use a wrapping 64-bit product and integer division toward zero. Box and centre go
// through ZoomAndShift in float. Example for a corner: x 150, centre 100, zoom 150 gives 150 + 50
// × 50 ÷ 100 = 175, plus the shift.
void ApplyCentreZoomAndShift(const PictureView& view, PicturePlacement& out, Box& box) {
    const PictureCentreZoom& z = out.centreZoom;
    const PictureShift& s = out.shift;
    const int32_t zoomChange = wrapping::Difference(z.zoom, 100);
    switch (out.form) {
    case PictureForm::Text:
        out.textX += (out.textX - static_cast<double>(z.x) * view.scale) * zoomChange / 100.0 +
                     static_cast<double>(s.x) * view.scale;
        out.textY += (out.textY - static_cast<double>(z.y) * view.scale) * zoomChange / 100.0 +
                     static_cast<double>(s.y) * view.scale;
        return;
    case PictureForm::Corners:
        for (size_t i = 0; i < 4; ++i) {
            const auto x = static_cast<int64_t>(out.cornerX[i]);
            const auto y = static_cast<int64_t>(out.cornerY[i]);
            out.cornerX[i] = TruncatePlacement(
                static_cast<double>(x + wrapping::Product64(x - z.x, zoomChange) / 100) + s.x);
            out.cornerY[i] = TruncatePlacement(
                static_cast<double>(y + wrapping::Product64(y - z.y, zoomChange) / 100) + s.y);
        }
        return;
    default:
        box.left = ZoomAndShift(box.left, z.x, z.zoom, s.x);
        box.right = ZoomAndShift(box.right, z.x, z.zoom, s.x);
        box.top = ZoomAndShift(box.top, z.y, z.zoom, s.y);
        box.bottom = ZoomAndShift(box.bottom, z.y, z.zoom, s.y);
        out.centreX = ZoomAndShift(out.centreX, z.x, z.zoom, s.x);
        out.centreY = ZoomAndShift(out.centreY, z.y, z.zoom, s.y);
        return;
    }
}

// Stored in the order left, right, top, bottom.
void RecordRect(Picture& p, const Box& box) {
    p.drawnRect = {box.left, box.right, box.top, box.bottom};
}

// The unrotated anchor box plus the shift, as the property reader sees a turned picture.
void RecordUnrotatedRect(Picture& p, const PicturePlacement& out, const Working& w) {
    // The box is rebuilt from the working values, so map scroll, loop wrap and centre zoom are not
    // in it; only the shift is added.
    Box box = AnchorBox(p, out, w);
    box.left += out.shift.x;
    box.right += out.shift.x;
    box.top += out.shift.y;
    box.bottom += out.shift.y;
    RecordRect(p, box);
}

// drawnCorners holds the x values of corners 1, 3, 2, 4, then the y values of 1, 2, 3, 4
// (corners numbered from 1: top-left, top-right, bottom-left, bottom-right).
void RecordCorners(Picture& p, const PicturePlacement& out) {
    p.drawnCorners = {out.cornerX[0], out.cornerX[2], out.cornerX[1], out.cornerX[3],
                      out.cornerY[0], out.cornerY[1], out.cornerY[2], out.cornerY[3]};
}

// Hands the geometry to WindowShapeRect with divisionsX and divisionsY as width and height, and
// isFrame set from the shape kind.
Box WindowBox(const Picture& p, const PicturePlacement& out, const Working& w) {
    WindowShapeGeometry g;
    g.width = p.divisionsX;
    g.height = p.divisionsY;
    g.anchor = p.anchor;
    g.fromAnchor = p.fromAnchor;
    g.x = w.x;
    g.fromX = w.fromX;
    g.y = w.y;
    g.fromY = w.fromY;
    g.zoomX = out.zoomX;
    g.fromZoomX = out.fromZoomX;
    g.zoomY = out.zoomY;
    g.fromZoomY = out.fromZoomY;
    g.remaining = out.remaining;
    g.duration = out.duration;
    g.isFrame = p.shapeKind == static_cast<int32_t>(ShapeKind::WindowFrame);
    const ShapeRect rect = WindowShapeRect(g);
    return {rect.left, rect.right, rect.top, rect.bottom};
}

// Cells are numbered from 1. When animInterval is positive, animPattern replaces pattern. The
// result is capped at the cell count: 3 cells with pattern 5 give 3. An empty cell list gives 0,
// which hides the picture in PlacePicture.
int32_t CellToShow(const Picture& p) {
    const auto cellCount = static_cast<int32_t>(std::min<size_t>(p.cells.size(), INT32_MAX));
    int32_t n = p.pattern;
    if (p.animInterval > 0) {
        n = std::min(p.animPattern, cellCount);
    }
    return std::min(n, cellCount);
}

// The box is in game pixels, so the back size is divided by the scale, which is taken as at least
// 1. Using min and max keeps mirrored boxes (right left of left) working. At the top, a box is
// only off the screen once it lies wholly more than 10 pixels above.
bool OffScreen(const Box& box, const PictureView& view) {
    const int32_t scale = std::max(1, view.scale);
    return std::min(box.left, box.right) > view.backWidth / scale ||
           std::min(box.top, box.bottom) > view.backHeight / scale ||
           std::max(box.left, box.right) < 0 || std::max(box.top, box.bottom) < -10;
}

} // namespace

// As x, y fractions: 0 top-left, 1 centre, 2 bottom-left, 3 top-right, 4 bottom-right, 6
// bottom-centre, and 5 or any other code top-centre.
AnchorFractions AnchorFractionsOf(int32_t anchor) {
    switch (anchor) {
    case 0:
        return {0, 0};
    case 1:
        return {0.5, 0.5};
    case 2:
        return {0, 1};
    case 3:
        return {1, 0};
    case 4:
        return {1, 1};
    case 6:
        return {0.5, 1};
    default:
        return {0.5, 0};
    }
}

// Negative remaining counts as 0 and a duration below 1 counts as 1. The 64-bit product cannot
// overflow, and the division truncates toward zero. Example: end 10, from 0, 1 of 3 frames left
// gives 10 − 10 ÷ 3 = 7.
int32_t IntegerPairAt(int32_t end, int32_t from, int32_t remaining, int32_t duration) {
    const int64_t r = std::max(0, remaining);
    const int64_t t = std::max(1, duration);
    return static_cast<int32_t>(end + (int64_t{from} - end) * r / t);
}

// The same clamps, without truncation: end 10, from 0, 1 of 3 gives about 6.667.
double DoublePairAt(double end, double from, int32_t remaining, int32_t duration) {
    return end + (from - end) * std::max(0, remaining) / std::max(1, duration);
}

double PicturePlacement::ZoomXNow() const {
    return DoublePairAt(zoomX, fromZoomX, remaining, duration);
}
double PicturePlacement::ZoomYNow() const {
    return DoublePairAt(zoomY, fromZoomY, remaining, duration);
}
// The integer interpolation makes the angle move in whole tenths of a degree, so AngleNowRadians
// moves in whole tenths as well.
int32_t PicturePlacement::AngleNow() const {
    return IntegerPairAt(angle, fromAngle, remaining, duration);
}
double PicturePlacement::AngleNowRadians() const {
    return AngleNow() * kRadiansPerTenthDegree;
}

// Each channel adds up separately truncated terms, with 100 as the neutral colour percent. A fade
// flash starts at full strength and shrinks to 0. A rise flash is a triangle that peaks mid-way,
// without the ×2: 20 frames, 10 left, colour 200 adds 255. Tint eases from fromTint to tint and
// holds there once settled. Cycle mode 0 weighs |counter − period| ÷ period, mode 1 weighs (period
// − counter) ÷ period, and other modes add nothing.
std::array<int32_t, 3> PictureColourOffsets(const Picture& p) {
    std::array<int32_t, 3> e{};
    for (int c = 0; c < 3; ++c) {
        double v = 0;
        if (p.fadeFlashRemaining >= 1) {
            const int32_t colour = ChannelOf(p.fadeFlashColor, c);
            v = TruncatePlacement((colour - 100) * 2.55 * 2 * p.fadeFlashRemaining /
                                  std::max(1, p.fadeFlashFrames));
        }
        if (p.riseFlashRemaining >= 1) {
            const int32_t colour = ChannelOf(p.riseFlashColor, c);
            // A one-frame flash has no half: it peaks at once.
            const int32_t h = std::max(1, p.riseFlashFrames / 2);
            v = TruncatePlacement(v + (colour - 100) * 2.55 *
                                          (h - std::abs(p.riseFlashRemaining - h)) / h);
        }
        const int32_t tint = ChannelOf(p.tint, c);
        const int32_t fromTint = ChannelOf(p.fromTint, c);
        if (p.tintRemaining < 1) {
            v = TruncatePlacement(v + (tint - 100) * 2.55 * 2);
        } else {
            const double now = (tint - 100) - static_cast<double>(tint - fromTint) *
                                                  p.tintRemaining / std::max(1, p.tintFrames);
            v = TruncatePlacement(v + now * 2.55 * 2);
        }
        if (p.cyclePeriod >= 1) {
            const int32_t colour = ChannelOf(p.cycleColor, c);
            const double period = p.cyclePeriod;
            if (p.cycleMode == 0) {
                v = TruncatePlacement(
                    v + (colour - 100) * 2.55 * 2 *
                            std::abs(static_cast<double>(p.cycleCounter) - period) / period);
            } else if (p.cycleMode == 1) {
                v = TruncatePlacement(v + (colour - 100) * 2.55 * 2 * (period - p.cycleCounter) /
                                              period);
            }
        }
        e[static_cast<size_t>(c)] = static_cast<int32_t>(v);
    }
    return e;
}

// The shift runs from fromShift at full remaining to shift at 0, in float. A shake with an odd
// count pushes positive and an even count negative. It rises linearly to full over the period,
// then falls back to 0 by twice the period. Example: shakeX 8, period 4, phase 6 gives 8 − 8 × 2 ÷
// 4 = 4.
PictureShift PictureShiftNow(const Picture& p) {
    const float frames = static_cast<float>(std::max(1, p.shiftFrames));
    PictureShift s;
    s.x = static_cast<float>(p.shiftX) +
          static_cast<float>(wrapping::Difference(p.fromShiftX, p.shiftX)) *
              static_cast<float>(p.shiftRemaining) / frames;
    s.y = static_cast<float>(p.shiftY) +
          static_cast<float>(wrapping::Difference(p.fromShiftY, p.shiftY)) *
              static_cast<float>(p.shiftRemaining) / frames;
    if (p.shakeCount >= 1) {
        const auto period = static_cast<float>(std::max(1, p.shakePeriod));
        const auto phase = static_cast<float>(p.shakePhase);
        const float sign = p.shakeCount % 2 == 1 ? 1.0f : -1.0f;
        const auto sx = static_cast<float>(p.shakeX);
        const auto sy = static_cast<float>(p.shakeY);
        if (phase < period) {
            s.x += sx * phase / period * sign;
            s.y += sy * phase / period * sign;
        } else {
            s.x += (sx - sx * (phase - period) / period) * sign;
            s.y += (sy - sy * (phase - period) / period) * sign;
        }
    }
    return s;
}

// With both ends at 100 this returns zoom 100 at (0, 0), whatever the stored centres are. Once
// settled it returns the end values. Otherwise it interpolates and truncates: end 200, from 100, 5
// of 10 left gives 150.
PictureCentreZoom PictureCentreZoomNow(const Picture& p) {
    PictureCentreZoom z;
    if (p.centerZoom == 100 && p.fromCenterZoom == 100) {
        return z;
    }
    if (p.centerZoomRemaining < 1) {
        return {p.centerZoom, p.zoomCenterX, p.zoomCenterY};
    }
    const double part =
        static_cast<double>(p.centerZoomRemaining) / std::max(1, p.centerZoomFrames);
    const auto now = [part](int32_t end, int32_t from) {
        return TruncatePlacement(end - static_cast<double>(wrapping::Difference(end, from)) * part);
    };
    z.zoom = now(p.centerZoom, p.fromCenterZoom);
    z.x = now(p.zoomCenterX, p.fromZoomCenterX);
    z.y = now(p.zoomCenterY, p.fromZoomCenterY);
    return z;
}

// An erased or unloaded picture returns the default placement, which is not visible, and leaves
// the picture untouched.
PicturePlacement PlacePicture(Picture& p, const PictureView& view) {
    PicturePlacement out;
    if (p.erased || p.notLoaded) {
        return out;
    }
    // Stored back in the picture, so each later division by out.duration here and in the drawing
    // helpers has a divisor of at least 1.
    if (p.durationFrames < 1) {
        p.durationFrames = 1;
    }
    out.remaining = std::max(0, p.remainingFrames);
    out.duration = p.durationFrames;

    Working w = Snapshot(p);
    out.zoomX = p.zoomX;
    // Erasing freezes the from values of zoom and angle, but the opacity keeps its from value.
    out.fromZoomX = p.erasing ? p.zoomX : p.fromZoomX;
    out.zoomY = p.zoomY;
    out.fromZoomY = p.erasing ? p.zoomY : p.fromZoomY;
    out.angle = p.angle;
    out.fromAngle = p.erasing ? p.angle : p.fromAngle;
    out.opacity = p.opacity;
    out.fromOpacity = p.fromOpacity;

    out.colourOffsets = PictureColourOffsets(p);
    out.shift = PictureShiftNow(p);
    out.centreZoom = PictureCentreZoomNow(p);
    // The order matters: ApplyAxisShift reads the zoom and angle as changed by the two effect
    // steps before it.
    ApplyZoomEffects(p, out);
    ApplyAngleAndOpacityEffects(p, out);
    ApplyAxisShift(p, out, w);

    // Both ends must be equal and a whole number of turns, after the angle effect: 3600 and −3600
    // count, 1800 does not.
    const bool unrotated = out.angle == out.fromAngle && out.angle % 3600 == 0;
    // Text takes precedence over window, window over corners, and only then does the angle decide.
    if (p.isText) {
        out.form = PictureForm::Text;
    } else if (p.isWindow) {
        out.form = PictureForm::Window;
    } else if (p.byCorners) {
        out.form = PictureForm::Corners;
    } else {
        out.form = unrotated ? PictureForm::Unrotated : PictureForm::Rotated;
    }

    Box box;
    // Rotated and text forms still compute the anchor box, which becomes out.left to out.bottom;
    // the corners form leaves the box at 0.
    switch (out.form) {
    case PictureForm::Unrotated:
        box = AnchorBox(p, out, w);
        break;
    case PictureForm::Rotated:
        box = AnchorBox(p, out, w);
        PlaceRotated(p, view, out, w);
        break;
    case PictureForm::Text:
        box = AnchorBox(p, out, w);
        PlaceText(p, view, out, w);
        break;
    case PictureForm::Window:
        box = WindowBox(p, out, w);
        break;
    case PictureForm::Corners:
        PlaceCorners(p, out, w);
        break;
    }

    // Scroll and loop wrap come before the centre zoom and shift; for corners, FollowMap only
    // subtracts the scroll, and the wrap runs after.
    if (p.followsMap) {
        FollowMap(p, view, out, box);
    }
    ApplyCentreZoomAndShift(view, out, box);
    if (out.form == PictureForm::Corners) {
        if (p.followsMap) {
            WrapCorners(p, view, out);
        }
        // A turned corners picture records the unrotated anchor box; an unturned one records the
        // bounding box of its corners.
        RecordCorners(p, out);
        if (!unrotated) {
            RecordUnrotatedRect(p, out, w);
        } else {
            p.drawnRect = {*std::min_element(out.cornerX.begin(), out.cornerX.end()),
                           *std::max_element(out.cornerX.begin(), out.cornerX.end()),
                           *std::min_element(out.cornerY.begin(), out.cornerY.end()),
                           *std::max_element(out.cornerY.begin(), out.cornerY.end())};
        }
    } else if (out.form == PictureForm::Rotated || out.form == PictureForm::Text) {
        RecordUnrotatedRect(p, out, w);
    } else {
        RecordRect(p, box);
    }
    out.left = box.left;
    out.right = box.right;
    out.top = box.top;
    out.bottom = box.bottom;

    // Text and windows have no cells, so they skip the cell check.
    if (out.form != PictureForm::Text && out.form != PictureForm::Window) {
        out.cell = CellToShow(p);
        if (out.cell < 1) {
            return out;
        }
    }
    // The opacity now is interpolated in integers; below 1 nothing is drawn.
    if (IntegerPairAt(out.opacity, out.fromOpacity, out.remaining, out.duration) < 1) {
        return out;
    }
    // The clamp comes before the off-screen test, so that test sees the clamped box.
    if (view.softMode) {
        out.left = std::clamp(out.left, -20000.0, 20000.0);
        out.right = std::clamp(out.right, -20000.0, 20000.0);
        out.top = std::clamp(out.top, -16000.0, 16000.0);
        out.bottom = std::clamp(out.bottom, -16000.0, 16000.0);
    }
    // Only the unrotated form is culled here; other forms stay visible wherever they lie.
    if (out.form == PictureForm::Unrotated &&
        OffScreen({out.left, out.right, out.top, out.bottom}, view)) {
        return out;
    }
    out.visible = true;
    return out;
}

namespace {

// A colour channel (or any int pair) now, the difference wrapping as the game's integers do.
int32_t ColourNow(int32_t colour, int32_t from, const PicturePlacement& out) {
    // Runs from `from` at full remaining to colour at 0, truncated toward zero: colour 100, from
    // 0, 1 of 4 left gives 75.
    return TruncatePlacement(colour + static_cast<double>(wrapping::Difference(from, colour)) *
                                          out.remaining / out.duration);
}

} // namespace

std::array<int32_t, 3> PictureToneCaps(int32_t number, int32_t dataVersion,
                                       const std::array<int16_t, 3>& tone) {
    // Example: with a negative number and version 306 or later, a tone channel of −40 caps at 215,
    // while a positive tone channel keeps 255.
    std::array<int32_t, 3> caps{255, 255, 255};
    if (number < 0 && dataVersion >= 306) {
        for (size_t c = 0; c < 3; ++c) {
            if (tone[c] <= 0) {
                caps[c] = tone[c] + 255;
            }
        }
    }
    return caps;
}

// Each channel is the colour now plus 255 plus its effect offset, limited to 255, then scaled by
// the cap. Example: colour 0, offset −100, cap 215 gives 155 × 215 ÷ 255 = 130. Large negative
// offsets pass through below 0.
std::array<int32_t, 3> PictureBrightness(const Picture& p, const PicturePlacement& out,
                                         const std::array<int32_t, 3>& caps) {
    const std::array<int32_t, 3> colour{p.colorR, p.colorG, p.colorB};
    const std::array<int32_t, 3> from{p.fromColorR, p.fromColorG, p.fromColorB};
    std::array<int32_t, 3> brightness{};
    for (size_t c = 0; c < 3; ++c) {
        const int32_t now = ColourNow(colour[c], from[c], out);
        const int32_t channel =
            std::min(255, wrapping::Sum(wrapping::Sum(now, 255), out.colourOffsets[c]));
        brightness[c] = wrapping::Product(channel, caps[c]) / 255;
    }
    return brightness;
}

// Tests each end colour plus the offset, not the interpolated colour; a colour of 0 with an offset
// of 10 already asks for the second pass.
bool PictureNeedsSecondPass(const Picture& p, const PicturePlacement& out) {
    const auto& e = out.colourOffsets;
    const auto brightens = [](int32_t colour, int32_t offset) {
        return wrapping::Sum(colour, offset) > 0;
    };
    return brightens(p.colorR, e[0]) || brightens(p.fromColorR, e[0]) ||
           brightens(p.colorG, e[1]) || brightens(p.fromColorG, e[1]) ||
           brightens(p.colorB, e[2]) || brightens(p.fromColorB, e[2]);
}

// Only the brightening part is kept: a channel whose colour plus offset is 0 or below adds 0.
std::array<int32_t, 3> PictureSecondPassBrightness(const Picture& p, const PicturePlacement& out) {
    const std::array<int32_t, 3> colour{p.colorR, p.colorG, p.colorB};
    const std::array<int32_t, 3> from{p.fromColorR, p.fromColorG, p.fromColorB};
    std::array<int32_t, 3> brightness{};
    for (size_t c = 0; c < 3; ++c) {
        const int32_t now = ColourNow(colour[c], from[c], out);
        brightness[c] = std::max(0, wrapping::Sum(now, out.colourOffsets[c]));
    }
    return brightness;
}

// While erasing, the opacity runs from its end value down to 0 and ignores fromOpacity: 255 with 5
// of 10 left gives 127. Otherwise it runs from fromOpacity to opacity.
int32_t PictureDrawOpacity(const Picture& p, const PicturePlacement& out) {
    if (p.erasing) {
        return TruncatePlacement(static_cast<double>(out.remaining) * out.opacity / out.duration);
    }
    return TruncatePlacement(
        out.opacity + static_cast<double>(wrapping::Difference(out.fromOpacity, out.opacity)) *
                          out.remaining / out.duration);
}
