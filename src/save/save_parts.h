#pragma once
// The save elements of the other subsystems' records, written and read through the save stream
// in the body's order (map, active game state, [variables], player, pictures, Variable database,
// input replay). Writers honour `measuring` and take the same path in both passes; readers follow
// the stream's convention: true when the record was read whole, false at the first failed check.

#include "data/database.h"
#include "map/game_map.h"
#include "map/player.h"
#include "picture/active_game_state.h"
#include "picture/picture_list.h"
#include "save/save_stream.h"

bool WriteGameMapToSave(SaveStream& stream, const GameMap& map);
// live: the map is the live one, whose map file is loaded again first.
bool RestoreGameMapFromSave(SaveStream& stream, GameMap& map, bool live);

bool WriteActiveGameStateToSave(SaveStream& stream, const ActiveGameState& state);
bool ReadActiveGameStateFromSave(SaveStream& stream, ActiveGameState& state);

// The player and its five party members.
bool WritePlayerToSave(SaveStream& stream, const Game_Player& player);
bool ReadPlayerFromSave(SaveStream& stream, Game_Player& player);

// One picture; the list's 16-bit count is the body's.
bool WritePictureToSave(SaveStream& stream, const Picture& picture);
// The 16-bit count and the pictures; loadImages loads their images (the live list only).
bool ReadPictureListFromSave(SaveStream& stream, PictureList& pictures, bool loadImages);

// One type's contents, as the save writer calls it for each type while `databaseTarget` is set.
bool WriteDatabaseTypeData(SaveStream& stream, const DatabaseTypeData& typeData);
// The marker 0x6F (passed over), the 32-bit type count and the type contents.
bool ReadVariableDatabaseFromSave(SaveStream& stream, Database& database);
