#pragma once
// One snapshot of a saved game, as the save cache keeps it per file. Every part is a plain value:
// copies share no storage with their source and carry kit handle numbers without owning them
// (only the live records release handles). The record's variable store refers to the record's own
// state; every operation that puts a store into a record sets that reference again afterwards
// (BindRecordState), since copies and moves carry the source's reference.

#include "data/database.h"
#include "game/active_game_state.h"
#include "map/game_map.h"
#include "map/player.h"
#include "picture/picture_list.h"
#include "shell/input_replay.h"
#include "variables/variable_store.h"

struct SaveRecord {
    GameMap map;
    ActiveGameState state;
    VariableStore variables;
    Game_Player player;
    PictureList pictures;
    // A copy of the Variable database.
    Database variableDatabase;
    // Filled only when a file that carries a replay is read.
    InputReplay replay;
};

// Points the record's store at the record's own state.
inline void BindRecordState(SaveRecord& record) {
    record.variables.state = &record.state;
}

// Fresh values of every part except the replay, which stays: the map reset, a store and a state
// freshly constructed (the store sized from the game's data), a new player with its party, no
// pictures, an empty database; the store then refers to the record's state.
void ResetSaveRecordParts(SaveRecord& record);
