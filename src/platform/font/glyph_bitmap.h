#pragma once
// A glyph as fonts draw it: 8-bit coverage (0 none, 255 full) and its place relative to the pen.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // Rows from the top, width bytes each.
    std::vector<uint8_t> coverage;
    // The bitmap's top-left corner relative to the pen: left of the pen position, below the top
    // of the text's cell.
    int left = 0;
    int top = 0;

    uint8_t At(int x, int y) const {
        return coverage[static_cast<size_t>(y) * static_cast<size_t>(width) +
                        static_cast<size_t>(x)];
    }
};

// The edge around a glyph: every pixel within edge pixels of a covered one (a disc: dx² + dy² ≤
// edge² + edge, so an edge of 1 takes the eight neighbours) takes the greatest coverage it sees.
// The result is larger by edge on every side and placed so that it lies centred on the glyph.
GlyphBitmap GrowGlyphEdge(const GlyphBitmap& glyph, int edge);

} // namespace platform
