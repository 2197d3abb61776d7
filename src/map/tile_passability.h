#pragma once
// What the tiles of the current map allow: steps, single passable cells, counters and tags, read
// from the attribute and tag tables of the tileset in use. Positions are in half tiles.

#include "map/game_map.h"

#include <cstdint>

// Attribute bits of a chip.
constexpr int32_t TileBlockDown = 0x1;
constexpr int32_t TileBlockLeft = 0x2;
constexpr int32_t TileBlockRight = 0x4;
constexpr int32_t TileBlockUp = 0x8;
constexpr int32_t TileBlockedAll = 0xF;
constexpr int32_t TileAbove = 0x10;
constexpr int32_t TileQuarter = 0x20;
constexpr int32_t TileBush = 0x40;
constexpr int32_t TileCounter = 0x80;
constexpr int32_t TileSeeThrough = 0x200;

// May a character at (x, y) step in direction d? step: 1 half tiles, 2 whole tiles, 0 neither
// rule of the direction; tall lets the character stand on row -1. A step asks twice: at the start
// with d, at the target with 10 - d.
bool CanMoveOnMap(const GameMap& map, int32_t x, int32_t y, int32_t direction, int32_t step,
                  bool tall);
bool IsTilePassable(const GameMap& map, int32_t x, int32_t y);
bool IsCounterAt(const GameMap& map, int32_t x, int32_t y);
// The tag under the character's feet: the larger of its two feet cells on the highest layer that
// has one; 0 for none.
uint8_t GetTileTag(const GameMap& map, int32_t x, int32_t y);
