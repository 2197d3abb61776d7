/*
 * Answers the map's passability questions from the attribute and tag tables, indexed by chip id.
 * It tells whether a character may step from a cell, whether one cell can be entered, whether a
 * counter lies at a cell, and which terrain tag lies under the feet. Each scans layers 2 down to
 * 0. For passability, empty cells are skipped and a tile without the see-through bit ends the
 * scan. A character covers columns x and x + 1 of row y + 1, and a looping axis skips the bounds
 * test.
 */
#include "map/tile_passability.h"

#include "data/game_data.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>

namespace {

// Sign-keeping remainder, as the quarter test expects.
int32_t Remainder(int32_t value, int32_t divisor) {
    // Example: -3 % 2 gives -1, not 1.
    return value % divisor;
}

bool OutsideColumns(const GameMap& map, int32_t x, int32_t limit) {
    return !map.LoopX && (x < 0 || x >= limit);
}

bool OutsideRows(const GameMap& map, int32_t y, int32_t lowest, int32_t limit) {
    return !map.LoopY && (y < lowest || y >= limit);
}

// The highest non-empty layer at or below `from`; -1 when none is left. An empty cell on every
// layer gives layer 0 (chip 0 decides).
int32_t NextLayer(const GameMap& map, int32_t c, int32_t r, int32_t from, bool firstScan) {
    // Example: chips 0, 7, 0 on layers 0 to 2 give layer 1. An all-empty cell gives 0 on the first
    // scan and -1, ending the scan, on later ones.
    for (int32_t layer = from; layer >= 0; --layer) {
        if (map.GetTileId(c, r, layer) != 0) {
            return layer;
        }
    }
    return firstScan ? 0 : -1;
}

bool ChipInTable(const GameMap& map, int32_t chip) {
    return chip >= 0 && chip < static_cast<int32_t>(map.attributeTable.size());
}

// The quarter-tile rule: bits 0..3 name blocked quarters of the tile.
bool QuarterBlocks(int32_t attributes, int32_t c, int32_t r) {
    const int32_t pc = Remainder(c, 2);
    const int32_t pr = Remainder(r, 2);
    // An even column tests bit 0x2 on odd rows and 0x8 on even rows; an odd column tests 0x4 on
    // even rows and 0x1 on odd rows. Example: c = 3, r = 4 tests 0x4.
    if (pc == 0) {
        return (pr == 1 && (attributes & 0x2) != 0) || (r % 2 == 0 && (attributes & 0x8) != 0);
    }
    return (r % 2 == 0 && (attributes & 0x4) != 0) || (pr == 1 && (attributes & 0x1) != 0);
}

int32_t DirectionBit(int32_t direction) {
    if (direction != 2 && direction != 4 && direction != 6 && direction != 8) {
        return 0;
    }
    // 2, 4, 6 and 8 map to bits 1, 2, 4 and 8; others map to 0.
    return (1 << (direction / 2 - 1)) & 0xF;
}

// The edge rules of a normal tile; true when they refuse the step.
bool NormalTileBlocks(int32_t a, int32_t i, int32_t x, int32_t y, int32_t d, int32_t step) {
    // At odd x, column 0's right-edge bit blocks a step right, and column 1's left-edge bit blocks
    // a step left.
    if (d == 6 && i == 0 && (a & TileBlockRight) != 0 && x % 2 != 0) {
        return true;
    }
    if (d == 4 && i == 1 && (a & TileBlockLeft) != 0 && x % 2 != 0) {
        return true;
    }
    const int32_t bit = DirectionBit(d);
    if (bit != 0 && (a & bit) != 0) {
        // A set direction bit always blocks a step of 2, and blocks a step of 1 only at the
        // positions below; other step sizes ignore it.
        if (step == 1) {
            // A half step crosses the tile's edge exactly in these positions.
            const bool xEven = x % 2 == 0;
            if ((d == 6 || d == 4) && i == 0 && xEven) {
                return true;
            }
            if (d == 2 && y % 2 == 0) {
                return true;
            }
            if (d == 8 && y % 2 != 0) {
                return true;
            }
        } else if (step == 2) {
            return true;
        }
    }
    // A tile with every block bit set refuses any step, whatever the direction.
    return (a & TileBlockedAll) == TileBlockedAll;
}

bool ColumnAllowsStep(const GameMap& map, int32_t i, int32_t x, int32_t y, int32_t d,
                      int32_t step) {
    // On a looping map a loaded cell may be any value: the neighbours wrap as positions do.
    const int32_t c = wrapping::Sum(x, i);
    const int32_t r = wrapping::Sum(y, 1);
    int32_t layer = NextLayer(map, c, r, 2, true);
    while (layer >= 0) {
        const int32_t chip = map.GetTileId(c, r, layer);
        // A chip outside the attribute table refuses the step.
        if (!ChipInTable(map, chip)) {
            return false;
        }
        const int32_t a = map.attributeTable[static_cast<size_t>(chip)];
        // A quarter tile refuses a step of 2 if any block bit is set; otherwise it blocks by the
        // quarter the cell falls in.
        if ((a & TileQuarter) != 0) {
            if ((step == 2 && (a & TileBlockedAll) != 0) || QuarterBlocks(a, c, r)) {
                return false;
            }
        } else if (NormalTileBlocks(a, i, x, y, d, step)) {
            return false;
        }
        // A tile without the see-through bit decides: having passed its tests, the step is
        // allowed. A see-through tile hands the decision to the next non-empty layer below.
        if ((a & TileSeeThrough) == 0) {
            return true;
        }
        layer = NextLayer(map, c, r, layer - 1, false);
    }
    return true;
}

bool ChipHasAttribute(const GameMap& map, int32_t chip, int32_t bit) {
    return ChipInTable(map, chip) && (map.attributeTable[static_cast<size_t>(chip)] & bit) != 0;
}

} // namespace

bool CanMoveOnMap(const GameMap& map, int32_t x, int32_t y, int32_t direction, int32_t step,
                  bool tall) {
    // x may reach 2 * Width() - 2 because the character also covers x + 1, and a tall character
    // may stand at row -1.
    if (OutsideColumns(map, x, 2 * map.Width() - 1) ||
        OutsideRows(map, y, tall ? -1 : 0, 2 * map.Height() - 1)) {
        return false;
    }
    // Both covered columns must allow the step.
    return ColumnAllowsStep(map, 0, x, y, direction, step) &&
           ColumnAllowsStep(map, 1, x, y, direction, step);
}

bool IsTilePassable(const GameMap& map, int32_t x, int32_t y) {
    // A single cell is tested here, so the whole range [0, 2 * size) is valid.
    if (OutsideColumns(map, x, 2 * map.Width()) || OutsideRows(map, y, 0, 2 * map.Height())) {
        return false;
    }
    int32_t layer = NextLayer(map, x, y, 2, true);
    while (layer >= 0) {
        const int32_t chip = map.GetTileId(x, y, layer);
        if (!ChipInTable(map, chip)) {
            return false;
        }
        const int32_t a = map.attributeTable[static_cast<size_t>(chip)];
        // A fully blocked tile refuses even when see-through. Without the see-through bit, a
        // quarter tile decides by its quarter and a tile without the above bit allows. An above
        // tile defers to the layers below.
        if ((a & TileBlockedAll) == TileBlockedAll) {
            return false;
        }
        if ((a & TileSeeThrough) == 0) {
            if ((a & TileQuarter) != 0) {
                return !QuarterBlocks(a, x, y);
            }
            if ((a & TileAbove) == 0) {
                return true;
            }
        }
        layer = NextLayer(map, x, y, layer - 1, false);
    }
    return true;
}

bool IsCounterAt(const GameMap& map, int32_t x, int32_t y) {
    // With no current map there is no counter.
    if (map.CurrentMapId == -1) {
        return false;
    }
    // With a nonzero CharacterStep, only the cell itself is tested on each layer.
    if (gameData().basicSettings.CharacterStep() != 0) {
        for (int32_t layer = 2; layer >= 0; --layer) {
            if (ChipHasAttribute(map, map.GetTileId(x, y, layer), TileCounter)) {
                return true;
            }
        }
        return false;
    }
    // Otherwise each layer reads the cell, its left and right neighbours, and the three cells
    // below them. A layer counts only if none of the six reads -1 and at least one has the counter
    // attribute.
    const int32_t around[6][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}};
    for (int32_t layer = 2; layer >= 0; --layer) {
        bool anyMissing = false;
        bool anyCounter = false;
        for (const auto& offset : around) {
            const int32_t chip =
                map.GetTileId(wrapping::Sum(x, offset[0]), wrapping::Sum(y, offset[1]), layer);
            anyMissing = anyMissing || chip == -1;
            anyCounter = anyCounter || ChipHasAttribute(map, chip, TileCounter);
        }
        if (!anyMissing && anyCounter) {
            return true;
        }
    }
    return false;
}

uint8_t GetTileTag(const GameMap& map, int32_t x, int32_t y) {
    if (map.CurrentMapId == -1) {
        return 0;
    }
    const auto tagOf = [&](int32_t chip) -> uint8_t {
        return chip >= 0 && chip < static_cast<int32_t>(map.tagTable.size())
                   ? map.tagTable[static_cast<size_t>(chip)]
                   : 0;
    };
    for (int32_t layer = 2; layer >= 0; --layer) {
        // The tag is read at the feet row y + 1 in both covered columns. The top layer with a
        // nonzero tag wins, giving the larger of its two tags; e.g. tags 3 and 5 give 5.
        const int32_t feetRow = wrapping::Sum(y, 1);
        const uint8_t left = tagOf(map.GetTileId(x, feetRow, layer));
        const uint8_t right = tagOf(map.GetTileId(wrapping::Sum(x, 1), feetRow, layer));
        if (left != 0 || right != 0) {
            return std::max(left, right);
        }
    }
    return 0;
}
