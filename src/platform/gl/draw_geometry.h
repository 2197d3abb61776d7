#pragma once
// Where the corners of a drawn image land: the layout arithmetic of the draw forms, kept apart from
// GL so that tests check it without a context. Positions are in pixels of the draw target, y down;
// angles are in radians, clockwise on the screen.

#include <array>
#include <limits>
#include <vector>

namespace platform {

struct PointF {
    float x = 0;
    float y = 0;
};

struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// The screen positions of the source image's top-left, top-right, bottom-right and bottom-left
// corners, in that order.
using QuadCorners = std::array<PointF, 4>;

// The image spread from (x1, y1) to (x2, y2); the second corner left of or above the first mirrors.
QuadCorners StretchedCorners(float x1, float y1, float x2, float y2);

// The point (anchorX, anchorY) of a width × height image lands on (x, y); the image is scaled about
// it by rateX and rateY and turned about it by angle.
QuadCorners RotatedCorners(float x, float y, float anchorX, float anchorY, float width,
                           float height, double rateX, double rateY, double angle);

// A rectangle that holds every coordinate a float can.
inline RectF EverywhereRect() {
    constexpr float far = std::numeric_limits<float>::max();
    return {-far, -far, far, far};
}

// One tile of a tiled fill: where it lands and which part of the image (in fractions 0..1 of its
// width and height) it shows, cut at the edges of the box.
struct TilePiece {
    RectF destination;
    RectF source;
};

// Tiles of tileWidth × tileHeight cover the box; one tile's top-left corner lies at
// (box.left + offsetX, box.top + offsetY), and the others continue from it in every direction.
// Only the tiles that reach `shown` are laid, so that a box far larger than the screen costs no
// more than the screen.
std::vector<TilePiece> TileLayout(const RectF& box, float offsetX, float offsetY, float tileWidth,
                                  float tileHeight, const RectF& shown = EverywhereRect());

// A point turned about a centre, as RotatedCorners turns corners.
PointF RotateAbout(PointF point, PointF centre, double angle);

} // namespace platform
