// Shapes: triangles drawn with the white texture, so that they batch with one another and blend
// by the same rows as images.

#include "platform/gl/renderer.h"
#include "platform/gl/renderer_gpu.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {

namespace {

// The texture coordinate (0.5, 0.5) samples the middle of the white texture, so the colour comes
// from the vertex alone. Components go from 0..255 to 0..1; for example, 128 becomes about 0.502.
SpriteVertex ColouredVertex(PointF position, Color colour) {
    SpriteVertex vertex;
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.u = 0.5f;
    vertex.v = 0.5f;
    vertex.red = static_cast<float>(colour.r) / 255.0f;
    vertex.green = static_cast<float>(colour.g) / 255.0f;
    vertex.blue = static_cast<float>(colour.b) / 255.0f;
    return vertex;
}

// Two triangles, 0-1-3 and 1-2-3, share the diagonal from corner 1 to corner 3; the corners are
// taken in order around the quad.
void AddQuad(std::vector<SpriteVertex>& vertices, const QuadCorners& corners, Color colour) {
    for (int index : {0, 1, 3, 1, 2, 3}) {
        vertices.push_back(ColouredVertex(corners[static_cast<size_t>(index)], colour));
    }
}

// A rectangle of zero width or zero height adds nothing.
void AddRect(std::vector<SpriteVertex>& vertices, int x1, int y1, int x2, int y2, Color colour) {
    if (x1 == x2 || y1 == y2) {
        return;
    }
    AddQuad(vertices,
            StretchedCorners(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                             static_cast<float>(y2)),
            colour);
}

// A band of the thickness along the line through the pixel centres, from the start to the end.
void AddLine(std::vector<SpriteVertex>& vertices, int x1, int y1, int x2, int y2, Color colour,
             int thickness) {
    // Any two ints: the difference is taken in 64 bits.
    const auto dx = static_cast<float>(int64_t{x2} - x1);
    const auto dy = static_cast<float>(int64_t{y2} - y1);
    const float length = std::hypot(dx, dy);
    // The same start and end point, or a thickness of 0 or less, draws nothing.
    if (length == 0 || thickness <= 0) {
        return;
    }
    const float half = static_cast<float>(thickness) / 2;
    // The normal is scaled to half the thickness. For (0,0)-(10,0) with thickness 2: length 10, nx
    // 0, ny 1, so the band spans y from -0.5 to 1.5 around the centre row.
    const float nx = -dy / length * half;
    const float ny = dx / length * half;
    // Adding 0.5 moves the ends onto pixel centres.
    const PointF start{static_cast<float>(x1) + 0.5f, static_cast<float>(y1) + 0.5f};
    const PointF end{static_cast<float>(x2) + 0.5f, static_cast<float>(y2) + 0.5f};
    AddQuad(vertices,
            {{{start.x + nx, start.y + ny},
              {end.x + nx, end.y + ny},
              {end.x - nx, end.y - ny},
              {start.x - nx, start.y - ny}}},
            colour);
}

// Uses twice the larger radius, clamped to 16..1024 and computed in 64 bits. Radii 5 and 3 give
// 16, 100 gives 200, and 600 gives 1024.
int EllipseSegments(int radiusX, int radiusY) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{std::max(radiusX, radiusY)} * 2, 16, 1024));
}

// Index equal to segments gives the angle 2π, back at the first point, which closes the ring.
PointF EllipsePoint(PointF centre, float radiusX, float radiusY, int index, int segments) {
    const double angle = 2 * std::numbers::pi * index / segments;
    return {centre.x + static_cast<float>(radiusX * std::cos(angle)),
            centre.y + static_cast<float>(radiusY * std::sin(angle))};
}

} // namespace

// The corners are put in order first, so either diagonal gives the same box; x2 and y2 are the far
// edges.
void Renderer::DrawShapeBox(int x1, int y1, int x2, int y2, Color colour, bool filled) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    std::vector<SpriteVertex> vertices;
    // Too thin for a hole: the outline covers the whole area.
    if (filled || int64_t{x2} - x1 <= 2 || int64_t{y2} - y1 <= 2) {
        AddRect(vertices, x1, y1, x2, y2, colour);
    } else {
        // Four pieces that do not overlap, so that a blended outline has even corners.
        AddRect(vertices, x1, y1, x2, y1 + 1, colour);
        AddRect(vertices, x1, y2 - 1, x2, y2, colour);
        // For (0,0)-(10,10): the top is row 0 and the bottom is row 9, each across columns 0–9;
        // the sides are columns 0 and 9 over rows 1–8.
        AddRect(vertices, x1, y1 + 1, x1 + 1, y2 - 1, colour);
        AddRect(vertices, x2 - 1, y1 + 1, x2, y2 - 1, colour);
    }
    if (!vertices.empty()) {
        // Every shape goes to the current draw target with the white texture, so consecutive
        // shapes can join one run.
        gpu_->AddTriangles(gpu_->Target(drawTarget_), *gpu_->white, false, vertices);
    }
}

void Renderer::DrawShapeLine(int x1, int y1, int x2, int y2, Color colour, int thickness) {
    std::vector<SpriteVertex> vertices;
    AddLine(vertices, x1, y1, x2, y2, colour, thickness);
    if (!vertices.empty()) {
        gpu_->AddTriangles(gpu_->Target(drawTarget_), *gpu_->white, false, vertices);
    }
}

// A negative radius draws nothing. A zero radius still draws a disc of radius 0.5 around the pixel
// centre.
void Renderer::DrawShapeEllipse(int centreX, int centreY, int radiusX, int radiusY, Color colour,
                                bool filled, int thickness) {
    if (radiusX < 0 || radiusY < 0) {
        return;
    }
    // Pixel edges lie half a pixel beyond the radius, so that the pixels at the radius are in.
    const PointF centre{static_cast<float>(centreX) + 0.5f, static_cast<float>(centreY) + 0.5f};
    const float outerX = static_cast<float>(radiusX) + 0.5f;
    const float outerY = static_cast<float>(radiusY) + 0.5f;
    // Unfilled, the inner radius is the outer one less the thickness, floored at 0: radius 10 with
    // thickness 3 gives 10.5 and 7.5. Filled, both inner points lie at the centre, so each quad
    // becomes a wedge.
    const float innerX = filled ? 0 : std::max(0.0f, outerX - static_cast<float>(thickness));
    const float innerY = filled ? 0 : std::max(0.0f, outerY - static_cast<float>(thickness));
    const int segments = EllipseSegments(radiusX, radiusY);
    std::vector<SpriteVertex> vertices;
    for (int i = 0; i < segments; ++i) {
        const PointF outer1 = EllipsePoint(centre, outerX, outerY, i, segments);
        const PointF outer2 = EllipsePoint(centre, outerX, outerY, i + 1, segments);
        const PointF inner1 = EllipsePoint(centre, innerX, innerY, i, segments);
        const PointF inner2 = EllipsePoint(centre, innerX, innerY, i + 1, segments);
        // Each segment is a piece of the ring between the two angles, from the inner edge to the
        // outer edge.
        AddQuad(vertices, {{inner1, outer1, outer2, inner2}}, colour);
    }
    // There are at least 16 segments, so there is no empty check.
    gpu_->AddTriangles(gpu_->Target(drawTarget_), *gpu_->white, false, vertices);
}

void Renderer::DrawShapeTriangle(int x1, int y1, int x2, int y2, int x3, int y3, Color colour,
                                 bool filled) {
    std::vector<SpriteVertex> vertices;
    if (filled) {
        // A filled triangle is one triangle at the given integer points. The outline uses
        // one-pixel bands through the pixel centres.
        for (auto [x, y] : {std::pair{x1, y1}, {x2, y2}, {x3, y3}}) {
            vertices.push_back(
                ColouredVertex({static_cast<float>(x), static_cast<float>(y)}, colour));
        }
    } else {
        AddLine(vertices, x1, y1, x2, y2, colour, 1);
        AddLine(vertices, x2, y2, x3, y3, colour, 1);
        AddLine(vertices, x3, y3, x1, y1, colour, 1);
    }
    if (!vertices.empty()) {
        gpu_->AddTriangles(gpu_->Target(drawTarget_), *gpu_->white, false, vertices);
    }
}

} // namespace platform
