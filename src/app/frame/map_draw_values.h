#pragma once
// The values that map drawing reads this frame: the running game's sprite offset, effect switch,
// smoothing and screen tone, and whether the screen mask exists.

#include "map/map_draw_values.h"

MapDrawValues CurrentMapDrawValues();
