/*
 * Reads a picture's properties for events as they stand in the current frame, and applies effect
 * commands to ranges of picture numbers. Most values interpolate between a start (`from…`) value
 * and an end value using remaining frames over total frames (Now and At). Pictures that follow the
 * map then have the map scroll subtracted. The mouse-over property runs DrawPicture first, then
 * tests the mouse against a rotated rectangle, a corner quad split into triangles, or a plain
 * bounding box. CopyPictureToRange rebuilds the picture vector, which is sorted by number, through
 * a merge and rebuilds the number index after each change to the list.
 */
#include "picture/picture_properties.h"

#include "data/game_data.h"
#include "map/map_state.h"
#include "picture/command_place.h"
#include "picture/picture_drawing.h"
#include "picture/picture_effects.h"
#include "picture/picture_list.h"
#include "picture/picture_movie.h"
#include "picture/picture_state.h"
#include "picture/picture_transition.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Angles are kept in tenths of a degree and become radians as angle * Pi / 1800, so 3600 gives 2π.
constexpr double Pi = 3.1415926535;
// A winding measure above this (just under 2π) puts the mouse inside.
constexpr double InsideMeasure = 6.233185307;

// Truncates toward zero and saturates outside the int32 range: 3e9 gives INT32_MAX, and -2.7 gives
// -2. A NaN fails both bounds, and since it is not below 0 it gives INT32_MAX.
int32_t Truncated(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return value < 0 ? INT32_MIN : INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// r is the number of frames still to run, and t is the total number of frames in the transition.
struct Interpolation {
    int32_t r;
    int32_t t;
};

Interpolation Now(const Picture& p) {
    // Clamping makes r = 0 for a finished transition, so the end value is read, and keeps t at
    // least 1 so the division never sees zero.
    return {std::max(0, p.remainingFrames), std::max(1, p.durationFrames)};
}

double At(double value, double from, Interpolation i) {
    // Equals the end value at r = 0 and the start value at r = t. For example, end 100, start 0, r
    // 15 and t 60 give 100 + (-100 * 15 / 60) = 75.
    return value + (from - value) * i.r / i.t;
}

int32_t At(int32_t value, int32_t from, Interpolation i) {
    return InterpolatePictureValue(value, from, i.r, i.t);
}

// The map scroll in pixels for a picture that follows the map.
int32_t ScrollX(const Picture& p) {
    return p.followsMap ? mapState().gameMap.CameraX / 4 : 0;
}
int32_t ScrollY(const Picture& p) {
    return p.followsMap ? mapState().gameMap.CameraY / 4 : 0;
}

// Adds the four interpolated corners and truncates the running sum after each addition, so corners
// at 10.6 and 10.6 add up to trunc(10.6) = 10, then trunc(10 + 10.6) = 20.
int32_t CornerSum(const std::array<double, 4>& corners, const std::array<double, 4>& from,
                  Interpolation i) {
    double sum = 0.0;
    for (size_t k = 0; k < 4; ++k) {
        sum = std::trunc(sum + At(corners[k], from[k], i));
    }
    return Truncated(sum);
}

int32_t PositionX(const Picture& p) {
    const Interpolation i = Now(p);
    if (p.byCorners) {
        // The corner average uses integer division, which truncates toward zero; corner x values
        // summing to 403 give 100. The loop offset is added before the scroll is subtracted.
        return CornerSum(p.cornerX, p.fromCornerX, i) / 4 + p.loopOffsetX - ScrollX(p);
    }
    return Truncated(At(p.x, p.fromX, i) - ScrollX(p) + p.loopOffsetX);
}

int32_t PositionY(const Picture& p) {
    const Interpolation i = Now(p);
    if (p.byCorners) {
        return CornerSum(p.cornerY, p.fromCornerY, i) / 4 + p.loopOffsetY - ScrollY(p);
    }
    return Truncated(At(p.y, p.fromY, i) - ScrollY(p) + p.loopOffsetY);
}

int32_t Corner(const Picture& p, size_t k, bool vertical) {
    if (!p.byCorners) {
        // -1 stands for a picture not placed by its corners.
        return -1;
    }
    const Interpolation i = Now(p);
    return vertical ? Truncated(At(p.cornerY[k], p.fromCornerY[k], i) - ScrollY(p))
                    : Truncated(At(p.cornerX[k], p.fromCornerX[k], i) - ScrollX(p));
}

int32_t MovieLength(const Picture& p) {
    int64_t duration = GetPictureMovieFrameDuration(p.image);
    // A frame duration below 1 counts as 1, so the length is at least the frame count divided by
    // 1000.
    if (duration < 1) {
        duration = 1;
    }
    // The product wraps in 32 bits, as the frame count times the frame time always did.
    const uint32_t product = static_cast<uint32_t>(GetPictureMovieFrameCount(p.image)) *
                             static_cast<uint32_t>(static_cast<uint64_t>(duration));
    // The wrapped unsigned product is reinterpreted as signed before the division, so a wrapped
    // value can come out negative.
    return static_cast<int32_t>(product) / 1000;
}

// A stopped movie within 24 of its end reports the full length. With length 9000 and position
// 8980, the gap is 20, so 9000 is returned; with a negative or zero length the raw position is
// returned.
int32_t MoviePositionProperty(const Picture& p) {
    const int32_t position = GetPictureMoviePosition(p.image);
    const int32_t length = MovieLength(p);
    if (p.moviePlaying == 0 && length > 0 && static_cast<int64_t>(length) - position <= 24) {
        return length;
    }
    return position;
}

struct Vec {
    double x;
    double y;
};

// Sum of the angles the polygon's edges span seen from the origin: about 2π inside, less outside.
// A vertex closer than a pixel gives no measure, so no inside.
double WindingMeasure(const std::vector<Vec>& points) {
    double sum = 0.0;
    for (size_t k = 0; k < points.size(); ++k) {
        const Vec u = points[k];
        const Vec w = points[(k + 1) % points.size()];
        // Both distances are floored before they are multiplied, so any vertex less than one pixel
        // from the origin makes the product 0.
        const double lengths = std::floor(std::hypot(u.x, u.y)) * std::floor(std::hypot(w.x, w.y));
        if (lengths == 0.0) {
            return 0.0;
        }
        // Flooring the lengths can push the quotient above 1, where acos would return NaN, so it
        // is clamped.
        const double c = std::clamp((u.x * w.x + u.y * w.y) / lengths, -1.0, 1.0);
        sum += std::acos(c);
    }
    return sum;
}

bool Inside(const std::vector<Vec>& polygon, double mouseX, double mouseY) {
    // The polygon is shifted so that the mouse sits at the origin, which is where WindingMeasure
    // measures from.
    std::vector<Vec> relative;
    for (const Vec& v : polygon) {
        relative.push_back({v.x - mouseX, v.y - mouseY});
    }
    return WindingMeasure(relative) > InsideMeasure;
}

bool MouseOverCorners(const Picture& p, double mx, double my) {
    const std::array<double, 8>& c = p.drawnCorners;
    const Vec v0{c[0], c[4]};
    const Vec v1{c[2], c[5]};
    const Vec v2{c[3], c[7]};
    const Vec v3{c[1], c[6]};
    // The quad is tested as four triangles of three corners each, and the mouse is over it when it
    // lies inside any of them. For a triangle, the sum of unsigned angles reaches 2π only around a
    // point inside it.
    const std::vector<Vec> triangles[] = {{v0, v2, v3}, {v0, v1, v2}, {v1, v2, v3}, {v3, v0, v1}};
    return std::any_of(std::begin(triangles), std::end(triangles),
                       [&](const std::vector<Vec>& t) { return Inside(t, mx, my); });
}

// Rotates the four corners of the drawn rectangle by theta about its centre, truncated to whole
// pixels, then runs the winding test on the turned quad.
bool MouseOverRotated(const Picture& p, double theta, double mx, double my) {
    const double left = p.drawnRect[0];
    const double right = p.drawnRect[1];
    const double top = p.drawnRect[2];
    const double bottom = p.drawnRect[3];
    const double cx = std::trunc((left + right) * 0.5);
    const double cy = std::trunc((top + bottom) * 0.5);
    std::vector<Vec> quad;
    for (const Vec corner :
         {Vec{left, top}, Vec{right, top}, Vec{right, bottom}, Vec{left, bottom}}) {
        const double dx = corner.x - cx;
        const double dy = corner.y - cy;
        quad.push_back({cx + dx * std::cos(theta) - dy * std::sin(theta),
                        cy + dx * std::sin(theta) + dy * std::cos(theta)});
    }
    return Inside(quad, mx, my);
}

// The box test includes its edges. For corner placement, the box spans the truncated drawn
// corners, starting from ±999999 so that the first corner sets every bound.
bool MouseInBox(const Picture& p, int32_t mx, int32_t my) {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (p.byCorners) {
        minX = minY = 999999;
        maxX = maxY = -999999;
        for (size_t k = 0; k < 4; ++k) {
            const double x = Truncated(p.drawnCorners[k]);
            const double y = Truncated(p.drawnCorners[k + 4]);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    } else {
        minX = std::min(p.drawnRect[0], p.drawnRect[1]);
        maxX = std::max(p.drawnRect[0], p.drawnRect[1]);
        minY = std::min(p.drawnRect[2], p.drawnRect[3]);
        maxY = std::max(p.drawnRect[2], p.drawnRect[3]);
    }
    return mx >= minX && mx <= maxX && my >= minY && my <= maxY;
}

int32_t MouseOver(Picture& p) {
    // An erased picture is never under the mouse. Otherwise DrawPicture runs before drawnRect and
    // drawnCorners are read below.
    if (p.erased) {
        return 0;
    }
    DrawPicture(p, 0);
    // The extra angle interpolates in 64-bit integers. For example, end 900, start 0, 5 of 10
    // frames remaining gives 900 - 900 * 5 / 10 = 450.
    const int64_t extra = static_cast<int64_t>(p.extraAngle) -
                          (static_cast<int64_t>(p.extraAngle) - p.fromExtraAngle) *
                              p.extraAngleRemaining / std::max(1, p.extraAngleFrames);
    const double theta =
        At(p.angle, p.fromAngle, Now(p)) * Pi / 1800 + static_cast<double>(extra) * Pi / 1800;
    const int32_t mx = shellState().input.mouseX;
    const int32_t my = shellState().input.mouseY;
    // The exact shape test applies only from data format 230, never to windows, and only when the
    // picture has corners or a nonzero rotation. Every other case uses the bounding box.
    const bool exact = gameData().basicSettings.DataFormatVersion() >= 230 && !p.isWindow &&
                       (p.byCorners || theta != 0.0);
    if (exact) {
        return (p.byCorners ? MouseOverCorners(p, mx, my) : MouseOverRotated(p, theta, mx, my)) ? 1
                                                                                                : 0;
    }
    return MouseInBox(p, mx, my) ? 1 : 0;
}

// Reports the X zoom unless it is exactly 100, in which case it reports the Y zoom: X 100 and Y
// 150 give 150.
int32_t Zoom(const Picture& p) {
    const double zoomX = At(p.zoomX, p.fromZoomX, Now(p));
    return zoomX == 100.0 ? Truncated(At(p.zoomY, p.fromZoomY, Now(p))) : Truncated(zoomX);
}

// The placed copy of a picture by number, with a private filter image of its own.
Picture PlacedCopy(const Picture& source, int32_t number, const PictureCommandPlace& place) {
    Picture copy = source;
    copy.number = number;
    // A filtered source is rebuilt from its original image and cells with every filter applied
    // again, so the copy gets a filter image of its own instead of the source's.
    if (copy.filterImage != -1) {
        copy.image = copy.originalImage;
        copy.cells = copy.originalCells;
        copy.filterImage = -1;
        // The filters are looped over from a local copy, so the loop does not depend on
        // copy.filters while each filter is applied.
        const std::vector<std::vector<int32_t>> filters = copy.filters;
        for (const std::vector<int32_t>& filter : filters) {
            ApplyPictureFilter(copy, filter);
        }
    }
    copy.shownAt = place;
    return copy;
}

} // namespace

// Unlike the property reads, this neither checks byCorners nor subtracts the map scroll.
int32_t GetPictureCornerNow(const Picture& p, size_t k, bool vertical) {
    const Interpolation i = Now(p);
    return vertical ? Truncated(At(p.cornerY[k], p.fromCornerY[k], i))
                    : Truncated(At(p.cornerX[k], p.fromCornerX[k], i));
}

int32_t GetPictureProperty(Picture& p, int32_t property) {
    const Interpolation now = Now(p);
    switch (property) {
    case 0:
        return PositionX(p);
    case 1:
        return PositionY(p);
    case 2:
        // A window's size is its divisions times its zoom percent: 20 divisions at zoom 150 give
        // 30.
        return p.isWindow ? Truncated(p.divisionsX * p.zoomX / 100.0) : p.width;
    case 3:
        return p.isWindow ? Truncated(p.divisionsY * p.zoomY / 100.0) : p.height;
    case 4:
        return p.pattern;
    case 5:
        return At(p.opacity, p.fromOpacity, now);
    case 6:
        return At(p.angle, p.fromAngle, now);
    case 7:
        return Zoom(p);
    case 8:
        return MouseOver(p);
    case 9:
        // Reads 1 while shown; 0 once erased, or while erasing after the transition has run out.
        return p.erased || (p.erasing && p.remainingFrames <= 0) ? 0 : 1;
    case 10:
        // Only text pictures have a typed-out state; other pictures read -1.
        if (!p.isText) {
            return -1;
        }
        return PictureTextTypedOut(p.textRenderer, shellState().shell.FrameStep) ? 1 : 0;
    case 11:
        return Truncated(At(p.zoomX, p.fromZoomX, now));
    case 12:
        return Truncated(At(p.zoomY, p.fromZoomY, now));
    case 13:
    case 15:
    case 17:
    case 19:
        // Properties 13, 15, 17 and 19 are the x of corners 0 to 3, since (15 - 13) / 2 = 1. The
        // even properties 14 to 20 are the y values.
        return Corner(p, static_cast<size_t>((property - 13) / 2), false);
    case 14:
    case 16:
    case 18:
    case 20:
        return Corner(p, static_cast<size_t>((property - 14) / 2), true);
    case 21:
        return MoviePositionProperty(p);
    case 22:
        return MovieLength(p);
    default:
        return -1;
    }
}

void ApplyPictureEffectRange(int32_t first, int32_t last, int32_t code, int32_t p1, int32_t p2,
                             int32_t p3, int32_t frames) {
    // Copy (15) and move (16) take p1 as the source picture and leave the range to
    // CopyPictureToRange.
    if (code == 15 || code == 16) {
        CopyPictureToRange(first, last, p1, code == 16);
        return;
    }
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    // The walk starts at the index of `first` and stops at the first number above `last`, so it
    // depends on the list being sorted by number. If first > last, no picture changes.
    for (size_t i = static_cast<size_t>(FindPictureIndex(first)); i < pictures.size(); ++i) {
        Picture& picture = pictures[i];
        if (picture.number > last) {
            break;
        }
        if (code == 1001 || code == 1002) {
            // Code 1001 sets mask mode to 1 and 1002 sets it to 0; no effect starts for these
            // codes.
            picture.maskMode = code == 1001 ? 1 : 0;
        } else {
            ApplyPictureEffect(picture, code, p1, p2, p3, frames);
        }
    }
}

void CopyPictureToRange(int32_t first, int32_t last, int32_t source, bool move) {
    PictureList& list = pictureState().pictureList;
    std::vector<Picture>& pictures = list.pictures;
    if (pictures.empty()) {
        return;
    }
    // The found index is clamped to the last element before the list is read at it.
    const size_t s = std::min(static_cast<size_t>(FindPictureIndex(source)), pictures.size() - 1);
    RebuildPictureIndex();
    // Nothing happens when the source number is not in the list, or when the range is only the
    // source itself.
    if (pictures[s].number != source || (source == first && source == last)) {
        return;
    }
    // The copy is taken before a move erases the source from the list.
    const Picture copy = pictures[s];
    if (move) {
        ReleaseFilterImage(pictures[s]);
        pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(s));
        RebuildPictureIndex();
    }
    // The copies are numbered first, first + 1, ... even when first is above last.
    const int64_t wanted = std::llabs(static_cast<int64_t>(last) - first) + 1;
    const int64_t room = static_cast<int64_t>(INT32_MAX) - first + 1;
    const PictureCommandPlace place = RunningCommandPlace();
    std::vector<Picture> merged;
    merged.reserve(pictures.size());
    size_t next = 0;
    // Pictures numbered below the range pass through unchanged, which keeps the merged list
    // sorted.
    while (next < pictures.size() && pictures[next].number < first) {
        merged.push_back(std::move(pictures[next++]));
    }
    for (int64_t k = 0; k < std::min(wanted, room); ++k) {
        const int32_t number = static_cast<int32_t>(first + k);
        // A picture already at this number is replaced, after its filter image is released. A new
        // number grows the list, and growth stops with a warning once the list would exceed
        // MaxPictureCount.
        if (next < pictures.size() && pictures[next].number == number) {
            ReleaseFilterImage(pictures[next++]);
        } else if (merged.size() + (pictures.size() - next) >= MaxPictureCount) {
            ReportPictureRangeWarning(first, last);
            break;
        }
        merged.push_back(PlacedCopy(copy, number, place));
    }
    // Pictures after the last number placed, including any left in the range after a warning,
    // follow in their original order.
    std::move(pictures.begin() + static_cast<std::ptrdiff_t>(next), pictures.end(),
              std::back_inserter(merged));
    pictures = std::move(merged);
    RebuildPictureIndex();
}
