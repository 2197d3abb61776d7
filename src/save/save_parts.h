#pragma once
// The save elements of the other subsystems' records, written and read through the save stream
// in the body's order (map, active game state, [variables], player, pictures, Variable database,
// input replay). Writers honour `measuring` and take the same path in both passes; readers follow
// the stream's convention: true when the record was read whole, false at the first failed check.

#include "picture/picture_list.h"
#include "save/active_game_state_save.h"
#include "save/database_save.h"
#include "save/game_map_save.h"
#include "save/input_replay_save.h"
#include "save/picture_save.h"
#include "save/player_save.h"
#include "save/save_stream.h"
