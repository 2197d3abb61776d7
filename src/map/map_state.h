#pragma once
// The map floor's part of the long-lived state: the current map with its events, the player with
// the party.

#include "map/game_map.h"
#include "map/map_event.h"
#include "map/map_settings.h"
#include "map/player.h"
#include "shell/live_record.h"

struct MapState {
    GameMap gameMap;
    Game_Player player;
    // Set whenever a character's graphic or overlays change; the map scene rebuilds the sprites.
    bool spriteRebuildRequest = false;
    // Outlives the reset pass: only the system command changes it.
    MapSettingList mapSettings;
};

inline LiveRecord<MapState> liveMapState;
inline MapState& mapState() {
    return liveMapState.Get();
}
