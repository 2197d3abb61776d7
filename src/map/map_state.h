#pragma once
// The map floor's part of the long-lived state: the current map with its events, and the player.

#include "map/character.h"
#include "map/game_map.h"
#include "shell/live_record.h"

struct MapState {
    GameMap gameMap;
    Game_Player player;
};

inline LiveRecord<MapState> liveMapState;
inline MapState& mapState() {
    return liveMapState.Get();
}
