#pragma once
// The autotile answers of the map-position query of the variable command (its properties 11 to 16
// are kinds 0 to 5 of the tile drawer's GetAutotileChip): the topmost layer whose chip at the
// position is an autotile chip (1 to 31) is asked, with that chip as the value.

#include <cstdint>

// x and y are in half tiles when halfTiles is set (the quarter there is asked), else in tiles.
// -1 when no layer holds an autotile there, and for a position outside the map, whose tile value
// the drawer would read as no tile.
int32_t MapCellAutotileInfo(int32_t kind, int32_t x, int32_t y, bool halfTiles);
