/*
 * Dilates a glyph's coverage by a disc of radius edge. The bitmap grows by edge on each side, and
 * its offsets move up and left by edge so the original pixels keep their place on screen. Each
 * covered source pixel stamps its value onto every disc position.
 */
#include "platform/font/glyph_bitmap.h"

#include <algorithm>
#include <utility>

namespace platform {

GlyphBitmap GrowGlyphEdge(const GlyphBitmap& glyph, int edge) {
    GlyphBitmap grown;
    grown.width = glyph.width + 2 * edge;
    grown.height = glyph.height + 2 * edge;
    grown.left = glyph.left - edge;
    grown.top = glyph.top - edge;
    // Starts all zero, so pixels that no stamp reaches stay uncovered; a glyph with no area
    // returns this blank frame.
    grown.coverage.assign(static_cast<size_t>(grown.width) * static_cast<size_t>(grown.height), 0);
    if (glyph.width <= 0 || glyph.height <= 0) {
        return grown;
    }
    std::vector<std::pair<int, int>> disc;
    for (int dy = -edge; dy <= edge; ++dy) {
        for (int dx = -edge; dx <= edge; ++dx) {
            // The added edge widens the disc past a strict circle: for edge 2, offsets up to
            // squared distance 6 count, so (2,1) at 5 joins while (2,2) at 8 does not.
            if (dx * dx + dy * dy <= edge * edge + edge) {
                disc.emplace_back(dx, dy);
            }
        }
    }
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const uint8_t value = glyph.At(x, y);
            if (value == 0) {
                continue;
            }
            for (const auto& [dx, dy] : disc) {
                // Source (x, y) sits at (x + edge, y + edge) here, so every disc offset stays
                // inside the grown bitmap.
                uint8_t& target = grown.coverage[static_cast<size_t>(y + edge + dy) *
                                                     static_cast<size_t>(grown.width) +
                                                 static_cast<size_t>(x + edge + dx)];
                // The maximum, not a sum, so overlapping stamps never brighten past the strongest
                // source pixel.
                target = std::max(target, value);
            }
        }
    }
    return grown;
}

} // namespace platform
