#pragma once
// The map element of a save, first after the header: the current map's number, camera, tile
// layers, tileset sheet names, attribute table, the character element of every map event, the
// zoom and a reserved list; older format versions are read by version branches. What it does not
// hold (tileset number, tag table, loop flags, scroll, shake, event pages) comes back with the
// reload of the map. Main thread only.

#include "save/save_read_target.h"

#include <cstdint>

class GameMap;
struct SaveStream;

// Writes the element, or only counts its bytes in the measuring pass. The tile layers are left
// out (a single -1) while the live game's map save switch is 1.
void WriteGameMapToSave(SaveStream& stream, const GameMap& map);

// Reads the element into the map. Into the live game, the map the save was made on is loaded from
// the game data first and the saved state laid over it; a map file that now has fewer events than
// the save is reported (the save still loads, with default events appended). Saves without layers
// leave zeros and, unless the map is only checked, set the shell's request to reload the tiles.
// False with `underrun` set at the first field that does not fit, or at a size or count that the
// bytes left cannot hold; what was read before keeps its new values.
bool RestoreGameMapFromSave(SaveStream& stream, GameMap& map, SaveReadTarget target);
