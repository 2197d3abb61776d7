/*
 * Computes where draw forms put their pixels: the four corners of stretched images and of scaled
 * and rotated ones, and the clipped pieces of a tiled fill. Tile positions are stepped in double
 * precision and turned into float only once per piece.
 */
#include "platform/gl/draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

QuadCorners StretchedCorners(float x1, float y1, float x2, float y2) {
    // The corners are not sorted, so reversed coordinates give a mirrored image.
    return {{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
}

PointF RotateAbout(PointF point, PointF centre, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    // This is the usual rotation; with y pointing down, a positive angle turns clockwise on
    // screen. E.g. (1,0) turned about the origin by π/2 lands on (0,1).
    return {static_cast<float>(centre.x + dx * cosine - dy * sine),
            static_cast<float>(centre.y + dx * sine + dy * cosine)};
}

QuadCorners RotatedCorners(float x, float y, float anchorX, float anchorY, float width,
                           float height, double rateX, double rateY, double angle) {
    QuadCorners corners;
    const std::array<PointF, 4> source = {{{0, 0}, {width, 0}, {width, height}, {0, height}}};
    for (size_t i = 0; i < corners.size(); ++i) {
        // Each corner's offset from the anchor is scaled first and then turned about (x, y), where
        // the anchor lands. E.g. anchor (10,5) and rates of 2 put corner (0,0) at (x − 20, y − 10)
        // before the turn.
        const PointF scaled{static_cast<float>(x + (source[i].x - anchorX) * rateX),
                            static_cast<float>(y + (source[i].y - anchorY) * rateY)};
        corners[i] = RotateAbout(scaled, {x, y}, angle);
    }
    return corners;
}

namespace {

// The first tile start at or before `from`, on the grid through edge + offset. In double
// precision: a float cannot step tile by tile far from 0.
double FirstTileStart(double edge, double offset, double size, double from) {
    const double origin = edge + offset;
    // E.g. edge 0, offset 3, size 10, from 25: origin 3, floor(22 ÷ 10) = 2, start 23.
    return origin + std::floor((from - origin) / size) * size;
}

} // namespace

std::vector<TilePiece> TileLayout(const RectF& box, float offsetX, float offsetY, float tileWidth,
                                  float tileHeight, const RectF& shown) {
    std::vector<TilePiece> pieces;
    const double left = std::max(box.left, shown.left);
    const double right = std::min(box.right, shown.right);
    const double top = std::max(box.top, shown.top);
    const double bottom = std::min(box.bottom, shown.bottom);
    // Tile sizes of zero or less, or a box that misses shown, give no pieces; this also keeps the
    // loops from stepping by zero.
    if (tileWidth <= 0 || tileHeight <= 0 || right <= left || bottom <= top) {
        return pieces;
    }
    for (double tileTop = FirstTileStart(box.top, offsetY, tileHeight, top); tileTop < bottom;
         tileTop += tileHeight) {
        for (double tileLeft = FirstTileStart(box.left, offsetX, tileWidth, left); tileLeft < right;
             tileLeft += tileWidth) {
            const double toLeft = std::max<double>(tileLeft, box.left);
            const double toTop = std::max<double>(tileTop, box.top);
            const double toRight = std::min<double>(tileLeft + tileWidth, box.right);
            const double toBottom = std::min<double>(tileTop + tileHeight, box.bottom);
            // Drops pieces that are left with no area.
            if (toRight <= toLeft || toBottom <= toTop) {
                continue;
            }
            const RectF destination{static_cast<float>(toLeft), static_cast<float>(toTop),
                                    static_cast<float>(toRight), static_cast<float>(toBottom)};
            const auto x = static_cast<float>(tileLeft);
            const auto y = static_cast<float>(tileTop);
            // Source is the piece's position within its tile: a tile at 23, 10 wide, cut to 25..33
            // shows 0.2 to 1.0.
            const RectF source{
                (destination.left - x) / tileWidth, (destination.top - y) / tileHeight,
                (destination.right - x) / tileWidth, (destination.bottom - y) / tileHeight};
            pieces.push_back({destination, source});
        }
    }
    return pieces;
}

} // namespace platform
