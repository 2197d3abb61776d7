/*
 * Paints chips into one layer of the current map and gives each autotile cell a four-digit shape
 * from its eight neighbours. PaintMapChips first writes the chip value over a rectangle clipped to
 * the map, then recomputes the rim of the rectangle and the ring of cells just outside it with
 * SameNeighbours and ComputeAutotileShape. Painting must come first so that the neighbour tests
 * already see the new cells.
 */
#include "map/autotile_shape.h"

#include "map/map_state.h"

#include <algorithm>

namespace {

// One quarter: its vertical, horizontal and diagonal neighbour.
int32_t QuarterDigit(bool vertical, bool horizontal, bool diagonal) {
    // With both sides the same, only the diagonal tells an inner corner (3) from a filled quarter
    // (4).
    if (vertical && horizontal) {
        return diagonal ? 4 : 3;
    }
    if (vertical) {
        return 1;
    }
    return horizontal ? 2 : 0;
}

// True for each of the nine cells (the centre included) whose value lies in this autotile's band
// of NoTile values, or that lies off the map.
std::array<bool, 9> SameNeighbours(MapData& map, int32_t layer, int32_t i, int32_t j,
                                   int32_t autotile) {
    std::array<bool, 9> same{};
    const int32_t width = map.header.width;
    const int32_t height = map.header.height;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = i + dx;
            const int32_t ny = j + dy;
            bool flag = true;
            // The map's edges count as the same autotile, on looping maps too.
            if (nx >= 0 && nx < width && ny >= 0 && ny < height) {
                const int32_t value = TileAt(map, layer, nx, ny);
                // Only the band is tested, not the shape digits, so cells already recomputed in
                // this pass still match their neighbours.
                flag = value >= autotile * NoTile && value < (autotile + 1) * NoTile;
            }
            same[static_cast<size_t>((dx + 1) + 3 * (dy + 1))] = flag;
        }
    }
    return same;
}

} // namespace

int32_t ComputeAutotileShape(const std::array<bool, 9>& same) {
    const bool up = same[1];
    const bool down = same[7];
    const bool left = same[3];
    const bool right = same[5];
    // A cell whose neighbours all match gives 4444; a lone cell gives 0000. With only the cells
    // above and to the left matching, it gives 4000 + 100 + 20 + 0 = 4120.
    return 1000 * QuarterDigit(up, left, same[0]) + 100 * QuarterDigit(up, right, same[2]) +
           10 * QuarterDigit(down, left, same[6]) + QuarterDigit(down, right, same[8]);
}

void PaintMapChips(int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t chip) {
    GameMap& gameMap = mapState().gameMap;
    MapData& map = gameMap.data;
    const int32_t width = gameMap.Width();
    const int32_t height = gameMap.Height();
    if (layer < 0 || layer > 2 || chip < 0 ||
        chip >= static_cast<int32_t>(gameMap.attributeTable.size()) || x < 0 || x >= width ||
        y < 0 || y >= height) {
        return;
    }
    const int32_t clippedW = std::min(w, width - x);
    const int32_t clippedH = std::min(h, height - y);
    // Chips from 32 are written as plain values chip - 32; lower chips become autotile chip + 1,
    // first written with the full shape 4444.
    const int32_t value = chip >= 32 ? chip - 32 : (chip + 1) * NoTile + 4444;
    for (int32_t i = x; i < x + clippedW; ++i) {
        for (int32_t j = y; j < y + clippedH; ++j) {
            TileAt(map, layer, i, j) = value;
        }
    }
    // The rim of the rectangle and one cell around it, clipped to the map, are the only cells
    // whose neighbours changed.
    for (int32_t i = std::max(x - 1, 0); i < std::min(x + clippedW + 1, width); ++i) {
        for (int32_t j = std::max(y - 1, 0); j < std::min(y + clippedH + 1, height); ++j) {
            // Cells strictly inside the rectangle already hold 4444.
            if (x < i && i < x + clippedW - 1 && y < j && j < y + clippedH - 1) {
                continue;
            }
            // Autotile bands 0 and 1 have no shape, so those cells keep the value they were
            // written with.
            const int32_t autotile = TileAt(map, layer, i, j) / NoTile;
            if (autotile < 2) {
                continue;
            }
            TileAt(map, layer, i, j) =
                autotile * NoTile +
                ComputeAutotileShape(SameNeighbours(map, layer, i, j, autotile));
        }
    }
}
