#pragma once
// The shape code of an autotile cell from which of its eight neighbours hold the same autotile:
// four decimal digits, upper-left, upper-right, lower-left, lower-right quarter, each 0 to 4.

#include <array>
#include <cstdint>

// sameAutotile is indexed (dx + 1) + 3 * (dy + 1) for the neighbour at dx, dy (x to the right, y
// downwards); the middle entry is not read.
int32_t ComputeAutotileShape(const std::array<bool, 9>& sameAutotile);

// Paints chip into the w x h rectangle of tiles from (x, y) of layer 0 to 2 of the current map,
// clipped to the map, and recomputes the autotile shapes in and around it. Nothing happens for a
// chip outside the attribute table or a corner outside the map.
void PaintMapChips(int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t chip);
