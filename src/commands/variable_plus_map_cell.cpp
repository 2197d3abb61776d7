// The map-cell properties of the variable-operation-plus command. Positions come in tiles or in
// half tiles; the tile readers of the map take half tiles, a tile's top-left half cell standing for
// the tile.

#include "commands/variable_plus_values.h"
#include "data/game_data.h"
#include "map/map_cell_autotile.h"
#include "map/map_state.h"
#include "map/tile_passability.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t FirstAutotileProperty = 11;
constexpr int32_t LayerTagFromVersion = 318;
constexpr int32_t OldTagFromVersion = 203;
constexpr int32_t ChipNumberingVersion = 230;

struct HalfCell {
    int32_t x;
    int32_t y;
};

// Doubling a position read from a variable may not fit: it stays far outside the map instead.
int32_t Doubled(int32_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} * 2, INT32_MIN, INT32_MAX));
}

int32_t TagOfChip(const GameMap& map, int32_t chip) {
    return chip >= 0 && static_cast<size_t>(chip) < map.tagTable.size()
               ? map.tagTable[static_cast<size_t>(chip)]
               : 0;
}

int32_t CellTag(const GameMap& map, HalfCell cell, bool halfTiles) {
    const int32_t version = gameData().basicSettings.DataFormatVersion();
    if (!halfTiles || (version >= OldTagFromVersion && version < LayerTagFromVersion)) {
        return GetTileTag(map, cell.x, cell.y);
    }
    for (int32_t layer = 2; layer >= 0; --layer) {
        const int32_t tag = TagOfChip(map, map.GetTileId(cell.x, cell.y, layer));
        if (tag != 0) {
            return tag;
        }
    }
    return 0;
}

int32_t LayerTag(const GameMap& map, HalfCell cell, bool halfTiles, int32_t layer) {
    if (halfTiles) {
        return TagOfChip(map, map.GetTileId(cell.x, cell.y, layer));
    }
    // A tile's two lower half cells; the larger tag counts.
    return std::max(TagOfChip(map, map.GetTileId(cell.x, cell.y + 1, layer)),
                    TagOfChip(map, map.GetTileId(cell.x + 1, cell.y + 1, layer)));
}

// An event that an erase has begun on stays out of the answer, during the fade and after it.
int32_t FirstEventOn(const GameMap& map, int32_t x, int32_t y, bool halfTiles) {
    for (const Game_Event& event : map.events) {
        if (event.eraseTotal != -1 || event.erased != 0) {
            continue;
        }
        const int32_t ex = halfTiles ? event.cellX : event.cellX / 2;
        const int32_t ey = halfTiles ? event.cellY : event.cellY / 2;
        if (ex == x && ey == y) {
            return event.characterId;
        }
    }
    return -1;
}

bool TilesBlock(const GameMap& map, HalfCell cell, bool halfTiles) {
    return halfTiles ? !IsTilePassable(map, cell.x, cell.y)
                     : !CanMoveOnMap(map, cell.x, cell.y, 0, 2, false);
}

int32_t TopChip(const GameMap& map, HalfCell cell) {
    for (int32_t layer = 2; layer > 0; --layer) {
        const int32_t chip = map.GetTileId(cell.x, cell.y, layer);
        if (chip != 0) {
            return chip;
        }
    }
    return map.GetTileId(cell.x, cell.y, 0);
}

// The attribute bits that events see: 1 = bit 4, 2 = bit 8, 4 = bit 9, 8 = bit 6, 16 = bit 7.
int32_t RegroupedAttributes(const GameMap& map, int32_t chip) {
    if (chip < 0 || static_cast<size_t>(chip) >= map.attributeTable.size()) {
        return -1;
    }
    const int32_t a = map.attributeTable[static_cast<size_t>(chip)];
    constexpr int32_t sourceBits[] = {4, 8, 9, 6, 7};
    int32_t regrouped = 0;
    for (int32_t i = 0; i < 5; ++i) {
        if ((a >> sourceBits[i] & 1) != 0) {
            regrouped |= 1 << i;
        }
    }
    return regrouped;
}

// Older data and games with legacy-code texts number the chips without the 16 reserved ones.
int32_t OldChipNumber(int32_t chip) {
    const GameData& data = gameData();
    const bool old = data.basicSettings.DataFormatVersion() < ChipNumberingVersion ||
                     data.basicSettings.TextIsUtf8 != 1;
    if (!old) {
        return chip;
    }
    if (chip >= 16 && chip <= 31) {
        return -1;
    }
    return chip > 31 ? chip - 16 : chip;
}

} // namespace

bool MapCellOutsideMap(int32_t x, int32_t y, bool halfTiles) {
    const GameMap& map = mapState().gameMap;
    const int64_t unit = halfTiles ? 2 : 1;
    return x < 0 || y < 0 || x >= map.Width() * unit || y >= map.Height() * unit;
}

int32_t MapCellPropertyValue(int32_t property, int32_t x, int32_t y, bool halfTiles) {
    const GameMap& map = mapState().gameMap;
    const HalfCell cell = halfTiles ? HalfCell{x, y} : HalfCell{Doubled(x), Doubled(y)};
    switch (property) {
    case 0:
        return CellTag(map, cell, halfTiles);
    case 1:
        return FirstEventOn(map, x, y, halfTiles);
    case 2:
        return TilesBlock(map, cell, halfTiles) ? 1 : 0;
    case 3:
        return TilesBlock(map, cell, halfTiles) || !IsCellFreeOfEvents(cell.x, cell.y) ? 1 : 0;
    case 4:
        return OldChipNumber(TopChip(map, cell));
    case 5:
    case 6:
    case 7:
        return OldChipNumber(map.GetTileId(cell.x, cell.y, property - 5));
    case 8:
    case 9:
    case 10:
        return LayerTag(map, cell, halfTiles, property - 8);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return MapCellAutotileInfo(property - FirstAutotileProperty, x, y, halfTiles);
    case 16:
        return OldChipNumber(
            MapCellAutotileInfo(property - FirstAutotileProperty, x, y, halfTiles));
    case 17:
    case 18:
    case 19:
        return RegroupedAttributes(map, map.GetTileId(cell.x, cell.y, property - 17));
    default:
        return 0;
    }
}
