#include "platform/gl/draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

QuadCorners StretchedCorners(float x1, float y1, float x2, float y2) {
    return {{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
}

PointF RotateAbout(PointF point, PointF centre, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    return {static_cast<float>(centre.x + dx * cosine - dy * sine),
            static_cast<float>(centre.y + dx * sine + dy * cosine)};
}

QuadCorners RotatedCorners(float x, float y, float anchorX, float anchorY, float width,
                           float height, double rateX, double rateY, double angle) {
    QuadCorners corners;
    const std::array<PointF, 4> source = {{{0, 0}, {width, 0}, {width, height}, {0, height}}};
    for (size_t i = 0; i < corners.size(); ++i) {
        const PointF scaled{static_cast<float>(x + (source[i].x - anchorX) * rateX),
                            static_cast<float>(y + (source[i].y - anchorY) * rateY)};
        corners[i] = RotateAbout(scaled, {x, y}, angle);
    }
    return corners;
}

namespace {

// The first tile start at or before the edge, on the grid through edge + offset.
float FirstTileStart(float edge, float offset, float size) {
    return edge + offset - std::ceil(offset / size) * size;
}

} // namespace

std::vector<TilePiece> TileLayout(const RectF& box, float offsetX, float offsetY, float tileWidth,
                                  float tileHeight) {
    std::vector<TilePiece> pieces;
    if (tileWidth <= 0 || tileHeight <= 0 || box.right <= box.left || box.bottom <= box.top) {
        return pieces;
    }
    for (float top = FirstTileStart(box.top, offsetY, tileHeight); top < box.bottom;
         top += tileHeight) {
        for (float left = FirstTileStart(box.left, offsetX, tileWidth); left < box.right;
             left += tileWidth) {
            const RectF destination{std::max(left, box.left), std::max(top, box.top),
                                    std::min(left + tileWidth, box.right),
                                    std::min(top + tileHeight, box.bottom)};
            if (destination.right <= destination.left || destination.bottom <= destination.top) {
                continue;
            }
            const RectF source{
                (destination.left - left) / tileWidth, (destination.top - top) / tileHeight,
                (destination.right - left) / tileWidth, (destination.bottom - top) / tileHeight};
            pieces.push_back({destination, source});
        }
    }
    return pieces;
}

} // namespace platform
