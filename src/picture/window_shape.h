#pragma once
// Pictures shown at an explicit size: a window frame (an image cut into 3 × 3 cells, the corners
// kept, the edges and centre stretched or tiled to the size) or a shape drawn by the renderer's
// primitives in white, which the picture's brightness and blend then colour. The rectangle is a
// pure function of the picture's geometry; the drawing receives the renderer.

#include <array>
#include <cstdint>

namespace platform {
class Renderer;
}

// Shape kinds; WindowFrameKind is the frame.
enum class ShapeKind : int32_t {
    WindowFrame = -1,
    Box = 0,
    Line = 1,
    Ellipse = 2,
    Triangle = 3,
    HorizontalGradient = 4,
    VerticalGradient = 5,
};

// The geometry of one frame: end and from values of the animated pairs, r frames remaining of T.
// width × height is the window or shape size in game pixels.
struct WindowShapeGeometry {
    int32_t width = 0;
    int32_t height = 0;
    int32_t anchor = 0;
    int32_t fromAnchor = 0;
    int32_t x = 0;
    int32_t fromX = 0;
    int32_t y = 0;
    int32_t fromY = 0;
    double zoomX = 100;
    double fromZoomX = 100;
    double zoomY = 100;
    double fromZoomY = 100;
    int32_t remaining = 0;
    int32_t duration = 1;
    bool isFrame = false;
};

struct ShapeRect {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    bool operator==(const ShapeRect&) const = default;
};

// The rectangle in game pixels. The end anchor chooses the formula; an anchor outside 0..6 gives
// an empty rectangle. A frame's rectangle is normalised (left ≤ right, top ≤ bottom); a shape's
// keeps its direction.
ShapeRect WindowShapeRect(const WindowShapeGeometry& geometry);

struct WindowShape {
    ShapeKind kind = ShapeKind::WindowFrame;
    int32_t variant = -1;
    // Shapes: 1 filled, 0 outline (for a line, its thickness).
    int32_t filled = 1;
    // Frames: the nine cells (0 top-left .. 8 bottom-right, row by row), each cellWidth ×
    // cellHeight, tiled or stretched into the edges and centre; the centre turns by angle
    // (radians).
    std::array<int32_t, 9> cells{};
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    bool tiled = false;
    double angle = 0;
};

// The start (first) and end (second) colours of a gradient's six digits abcdef, each digit × 29
// limited to 255.
std::array<std::array<int32_t, 3>, 2> GradientColours(int32_t variant);

// Draws the shape or frame into the rectangle scaled by s (back-screen pixels per game pixel).
// Nothing is drawn when the rectangle is thinner than a pixel, except for a line.
void DrawWindowShape(platform::Renderer& renderer, const WindowShape& shape, const ShapeRect& rect,
                     int32_t scale);
