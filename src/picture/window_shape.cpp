/*
 * Works out where a window frame or shape stands on screen and draws it there. WindowShapeRect
 * blends the end and from positions, zooms and anchor offsets by the remaining frames, through a
 * biased rectangle whose bias is removed after truncation. DrawWindowShape takes that rectangle
 * and a scale. A frame is cut into nine cells: the corners keep cell size, and the edges and
 * centre are stretched or tiled between them. A shape is drawn in white as a box, line, ellipse,
 * triangle or gradient, and a gradient's two colours come from the decimal digits of its variant.
 * No state is kept between calls.
 */
#include "picture/window_shape.h"

#include "platform/gl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Positions are biased so that truncation rounds toward minus infinity on screen.
constexpr double kBias = 10000;

// How far across the width and down the height the anchor lies, from 0 (left or top) to 1 (right
// or bottom).
struct ShapeAnchorFractions {
    double x = 0;
    double y = 0;
};

bool AnchorKnown(int32_t anchor) {
    return anchor >= 0 && anchor <= 6;
}

ShapeAnchorFractions FractionsOf(int32_t anchor) {
    // Anchors 0 top-left, 1 centre, 2 bottom-left, 3 top-right, 4 bottom-right, 5 top centre, 6
    // bottom centre.
    constexpr std::array<ShapeAnchorFractions, 7> kFractions = {
        ShapeAnchorFractions{0, 0}, {0.5, 0.5}, {0, 1}, {1, 0}, {1, 1}, {0.5, 0}, {0.5, 1}};
    // WindowShapeRect rejects an unknown end anchor, but an unknown from anchor still reaches this
    // line and counts as top-left.
    return AnchorKnown(anchor) ? kFractions[static_cast<size_t>(anchor)] : ShapeAnchorFractions{};
}

// v + (fromV − v) × r ÷ T.
double Between(double end, double from, const WindowShapeGeometry& g) {
    // Example: end 100, from 0, r 5 of T 10 gives 50. At r 0 the result is the end value, and at r
    // T it is the from value.
    return end + (from - end) * g.remaining / g.duration;
}
int64_t BetweenIntegers(int64_t end, int64_t from, const WindowShapeGeometry& g) {
    // The integer division truncates toward zero, so r 1 of T 3 between 0 and 10 gives 6.
    return end + (from - end) * g.remaining / g.duration;
}

// The edge before truncation: the position less its anchor offset, moved towards the from state's.
double EdgeBeforeTruncation(double position, double fromPosition, double offset, double fromOffset,
                            const WindowShapeGeometry& g) {
    const double end = position - offset;
    return end + ((fromPosition - fromOffset) - end) * g.remaining / g.duration;
}

ShapeRect BiasedRect(const WindowShapeGeometry& g) {
    const ShapeAnchorFractions end = FractionsOf(g.anchor);
    const ShapeAnchorFractions from = FractionsOf(g.fromAnchor);
    // The bias makes truncation act as flooring for positions above -10000. For example, -3.5
    // becomes 9996.5, which truncates to 9996, and removing the bias gives -4.
    const double x = g.x + kBias;
    const double fromX = g.fromX + kBias;
    const double y = g.y + kBias;
    const double fromY = g.fromY + kBias;
    const double zoomX = Between(g.zoomX, g.fromZoomX, g);
    const double zoomY = Between(g.zoomY, g.fromZoomY, g);
    const double fromOffsetX = from.x * g.width * g.fromZoomX / 100;
    const double fromOffsetY = from.y * g.height * g.fromZoomY / 100;
    const double leftD =
        EdgeBeforeTruncation(x, fromX, end.x * g.width * g.zoomX / 100, fromOffsetX, g);
    const double topD =
        EdgeBeforeTruncation(y, fromY, end.y * g.height * g.zoomY / 100, fromOffsetY, g);
    ShapeRect rect;
    rect.left = std::trunc(leftD);
    rect.top = std::trunc(topD);
    const double width = zoomX * g.width / 100;
    const double height = zoomY * g.height / 100;
    // The anchor itself, where it is the right or bottom edge.
    const auto anchorX = static_cast<double>(BetweenIntegers(g.x, g.fromX, g)) + kBias;
    const auto anchorY = static_cast<double>(BetweenIntegers(g.y, g.fromY, g)) + kBias;
    switch (g.anchor) {
    // Centre anchor: the right and bottom edges come from the unrounded left and top plus the
    // size, then are truncated.
    case 1:
        rect.right = std::trunc(leftD + width);
        rect.bottom = std::trunc(topD + height);
        break;
    // Top and bottom centre anchors: the right edge is built on the truncated left, and for anchor
    // 6 the bottom edge is the interpolated anchor itself.
    case 5:
    case 6:
        rect.right = std::trunc(width + rect.left);
        rect.bottom = g.anchor == 6 ? anchorY : std::trunc(height + rect.top);
        break;
    default:
        // Anchors 3 and 4 put the right edge exactly on the anchor, and anchors 2 and 4 do the
        // same for the bottom edge. Otherwise the edge is left plus width rounded half up.
        rect.right = end.x == 1 ? anchorX : std::trunc(leftD + width + 0.5);
        rect.bottom = end.y == 1 ? anchorY : std::trunc(topD + height + 0.5);
        break;
    }
    return rect;
}

void SwapIfReversed(double& low, double& high) {
    if (high < low) {
        std::swap(low, high);
    }
}

int32_t Truncated(double value) {
    // The value is clamped before the cast, so a huge double never goes out of the int32 range in
    // the conversion.
    return static_cast<int32_t>(std::clamp(value, -2.0e9, 2.0e9));
}

// A coordinate worked out in 64 bits, kept inside what the renderer takes.
int ScreenCoordinate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The middle of two coordinates, without overflow.
int32_t Middle(int32_t a, int32_t b) {
    // The sum is taken in 64 bits and the division truncates toward zero: Middle(-3, 0) is -1.
    return static_cast<int32_t>((int64_t{a} + b) / 2);
}

const platform::Color kWhite = platform::MakeScreenColor(255, 255, 255);

platform::Color ColourOf(const std::array<int32_t, 3>& colour) {
    return platform::MakeScreenColor(colour[0], colour[1], colour[2]);
}

// Strips of s pixels from the start edge towards larger coordinates, each colour
// start − i × (start − end) ÷ k, then the rest in the end colour. Only the strips that reach the
// screen are drawn: an event may make the shape billions of pixels wide.
void DrawGradient(platform::Renderer& renderer, int32_t variant, bool horizontal, int32_t x1,
                  int32_t y1, int32_t x2, int32_t y2, int32_t s) {
    const auto [start, end] = GradientColours(variant);
    const int64_t origin = horizontal ? x1 : y1;
    const int64_t span = horizontal ? std::abs(int64_t{x2} - x1) : std::abs(int64_t{y2} - y1);
    // Example: x1 0, x2 100, s 2 gives 50 strips of 2 pixels. A span shorter than s gives 0
    // strips: the loop then never runs, so nothing is divided by zero, and the rest box below
    // fills everything with the end colour.
    const int64_t strips = span / s;
    const int64_t screen = horizontal ? renderer.Width() : renderer.Height();
    // The strips before the screen are skipped. Example: origin -1000 and s 2 start at strip 499;
    // the extra strip on each side covers truncation.
    const int64_t firstShown = std::clamp<int64_t>(-origin / s - 1, 0, strips);
    const int64_t endShown = std::clamp<int64_t>((screen - origin) / s + 1, 0, strips);
    for (int64_t i = firstShown; i < endShown; ++i) {
        std::array<int32_t, 3> colour{};
        for (size_t c = 0; c < 3; ++c) {
            // Strip i of 50 with start 255 and end 0 gets 255 − i × 255 ÷ 50, so strip 10 is 204.
            colour[c] = static_cast<int32_t>(start[c] - (i * (start[c] - end[c])) / strips);
        }
        const int low = ScreenCoordinate(origin + i * s);
        const int high = ScreenCoordinate(origin + (i + 1) * s);
        if (horizontal) {
            renderer.DrawShapeBox(low, y1, high, y2, ColourOf(colour), true);
        } else {
            renderer.DrawShapeBox(x1, low, x2, high, ColourOf(colour), true);
        }
    }
    // Covers what lies past the last whole strip, up to the far edge.
    const int rest = ScreenCoordinate(origin + strips * s);
    if (horizontal) {
        renderer.DrawShapeBox(rest, y1, x2, y2, ColourOf(end), true);
    } else {
        renderer.DrawShapeBox(x1, rest, x2, y2, ColourOf(end), true);
    }
}

void DrawTriangle(platform::Renderer& renderer, int32_t variant, int32_t x1, int32_t y1, int32_t x2,
                  int32_t y2, bool filled) {
    // The midpoints give the apex of each triangle and sit halfway along the opposite edge.
    const int32_t m = Middle(x1, x2);
    const int32_t n = Middle(y1, y2);
    switch (variant) {
    case 1:
        // Variant 1 uses the top edge with the apex at bottom centre, 2 the right edge with the
        // apex at left middle, 3 the left edge with the apex at right middle, and 4 the bottom
        // edge with the apex at top centre. Any other variant draws nothing.
        renderer.DrawShapeTriangle(x1, y1, x2, y1, m, y2, kWhite, filled);
        break;
    case 2:
        renderer.DrawShapeTriangle(x2, y1, x2, y2, x1, n, kWhite, filled);
        break;
    case 3:
        renderer.DrawShapeTriangle(x1, y1, x1, y2, x2, n, kWhite, filled);
        break;
    case 4:
        renderer.DrawShapeTriangle(x1, y2, x2, y2, m, y1, kWhite, filled);
        break;
    default:
        break;
    }
}

void DrawShape(platform::Renderer& renderer, const WindowShape& shape, const ShapeRect& rect,
               int32_t s) {
    // Game pixels times the scale, clamped into int32 range.
    const int32_t x1 = Truncated(s * rect.left);
    const int32_t x2 = Truncated(s * rect.right);
    const int32_t y1 = Truncated(s * rect.top);
    const int32_t y2 = Truncated(s * rect.bottom);
    const bool filled = shape.filled != 0;
    switch (shape.kind) {
    case ShapeKind::Box:
        renderer.DrawShapeBox(x1, y1, x2, y2, kWhite, filled);
        break;
    case ShapeKind::Line:
        // For a line, filled is passed as the thickness.
        renderer.DrawShapeLine(x1, y1, x2, y2, kWhite, shape.filled);
        break;
    case ShapeKind::Ellipse:
        renderer.DrawShapeEllipse(
            Middle(x1, x2), Middle(y1, y2), ScreenCoordinate(std::abs(int64_t{x2} - x1) / 2),
            ScreenCoordinate(std::abs(int64_t{y2} - y1) / 2), kWhite, filled, 1);
        break;
    case ShapeKind::Triangle:
        DrawTriangle(renderer, shape.variant, x1, y1, x2, y2, filled);
        break;
    case ShapeKind::HorizontalGradient:
    case ShapeKind::VerticalGradient:
        DrawGradient(renderer, shape.variant, shape.kind == ShapeKind::HorizontalGradient, x1, y1,
                     x2, y2, s);
        break;
    default:
        break;
    }
}

// In 64 bits: the edges of a frame as large as the screen coordinates allow, plus or minus a
// cell, times the scale.
struct Box {
    int64_t x1 = 0;
    int64_t y1 = 0;
    int64_t x2 = 0;
    int64_t y2 = 0;
};

void DrawFrame(platform::Renderer& renderer, const WindowShape& shape, const ShapeRect& rect,
               int32_t s) {
    // The edges are truncated in game pixels and scaled only inside at, so every cell boundary
    // lands on a multiple of s.
    const int64_t left = Truncated(rect.left);
    const int64_t right = Truncated(rect.right);
    const int64_t top = Truncated(rect.top);
    const int64_t bottom = Truncated(rect.bottom);
    const int64_t cw = shape.cellWidth;
    const int64_t ch = shape.cellHeight;
    const auto at = [s](int64_t edge) { return ScreenCoordinate(s * edge); };
    const auto stretch = [&](int32_t cell, const Box& box) {
        renderer.DrawImageStretched(at(box.x1), at(box.y1), at(box.x2), at(box.y2),
                                    shape.cells[static_cast<size_t>(cell)], true);
    };
    // The four corners are each stretched into a box exactly one cell in size.
    stretch(0, {left, top, left + cw, top + ch});
    stretch(2, {right - cw, top, right, top + ch});
    stretch(6, {left, bottom - ch, left + cw, bottom});
    stretch(8, {right - cw, bottom - ch, right, bottom});

    // Tiles of the cells that span the width (1, 4, 7) or the height (3, 4, 5) start half a
    // remainder in, so that the pattern sits in the middle.
    const auto offsetX = static_cast<int32_t>(cw > 0 ? ((right - left) - cw) % (2 * cw) / 2 : 0);
    const auto offsetY = static_cast<int32_t>(ch > 0 ? ((bottom - top) - ch) % (2 * ch) / 2 : 0);
    struct Edge {
        int32_t cell;
        Box box;
        bool spansWidth;
        bool spansHeight;
    };
    // Each box fills the space between the corners: the left and right edges, the top edge, the
    // centre, then the bottom edge.
    const Edge edges[] = {
        {3, {left, top + ch, left + cw, bottom - ch}, false, true},
        {5, {right - cw, top + ch, right, bottom - ch}, false, true},
        {1, {left + cw, top, right - cw, top + ch}, true, false},
        {4, {left + cw, top + ch, right - cw, bottom - ch}, true, true},
        {7, {left + cw, bottom - ch, right - cw, bottom}, true, false},
    };
    for (const Edge& edge : edges) {
        if (!shape.tiled) {
            stretch(edge.cell, edge.box);
            continue;
        }
        // The offset applies only along the axis the cell spans, tiles are scaled by s, and only
        // the centre cell turns by the angle.
        renderer.DrawImageTiled(at(edge.box.x1), at(edge.box.y1), at(edge.box.x2), at(edge.box.y2),
                                edge.spansWidth ? offsetX : 0, edge.spansHeight ? offsetY : 0, s,
                                edge.cell == 4 ? shape.angle : 0,
                                shape.cells[static_cast<size_t>(edge.cell)], true);
    }
}

} // namespace

ShapeRect WindowShapeRect(const WindowShapeGeometry& geometry) {
    // An unknown end anchor gives an all-zero rectangle, which DrawWindowShape skips unless the
    // shape is a line.
    if (!AnchorKnown(geometry.anchor)) {
        return {};
    }
    WindowShapeGeometry g = geometry;
    // A duration of at least 1 prevents division by zero, and a remaining count of at least 0
    // keeps the blend from running past the end values.
    g.duration = std::max(g.duration, 1);
    g.remaining = std::max(g.remaining, 0);
    ShapeRect rect = BiasedRect(g);
    rect.left -= kBias;
    rect.right -= kBias;
    rect.top -= kBias;
    rect.bottom -= kBias;
    // Only a frame is normalised. A shape keeps its direction, which decides where a line runs
    // from and where a gradient starts.
    if (g.isFrame) {
        SwapIfReversed(rect.left, rect.right);
        SwapIfReversed(rect.top, rect.bottom);
    }
    return rect;
}

std::array<std::array<int32_t, 3>, 2> GradientColours(int32_t variant) {
    std::array<std::array<int32_t, 3>, 2> colours{};
    // Example: variant 123456 gives a start colour of 29, 58, 87 and an end colour of 116, 145,
    // 174. A digit 9 gives 261, which is limited to 255.
    int32_t divisor = 100000;
    for (size_t i = 0; i < 6; ++i) {
        const int32_t digit = (variant / divisor) % 10;
        colours[i / 3][i % 3] = std::min(digit * 29, 255);
        divisor /= 10;
    }
    return colours;
}

void DrawWindowShape(platform::Renderer& renderer, const WindowShape& shape, const ShapeRect& rect,
                     int32_t scale) {
    // A rectangle less than one game pixel across in either direction draws nothing, except a
    // line, which can be that thin.
    const bool thin = std::abs(rect.right - rect.left) < 1 || std::abs(rect.bottom - rect.top) < 1;
    if (thin && shape.kind != ShapeKind::Line) {
        return;
    }
    // A scale of at least 1 keeps the gradient's strip width positive.
    const int32_t s = std::max(scale, 1);
    if (shape.kind == ShapeKind::WindowFrame) {
        DrawFrame(renderer, shape, rect, s);
    } else {
        DrawShape(renderer, shape, rect, s);
    }
}
