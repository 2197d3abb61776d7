#include "map/game_map.h"

#include "shell/context.h"

void GameMap::LoadMap(int32_t mapId) {
    CurrentMapId = mapId;
}

void GameMap::LoadMapTiles(int32_t /*mapId*/) {}

void GameMap::UpdateGameMap() {
    ctx().appState.CommandCount = 0;
    EventRefreshRequest = false;
}

void GameMap::PlayMapSound() {}

void GameMap::RefreshMapEvents() {
    for (ParallelCommonEntry& entry : parallelCommonEvents) {
        RefreshParallelCommonEvent(entry);
    }
    ctx().interpreter.MapEventRefreshRequest = false;
}

Game_Event* GameMap::FindEvent(int32_t eventId) {
    const int32_t index = FindMapEventIndex(data, eventId);
    return index >= 0 && index < static_cast<int32_t>(events.size())
               ? &events[static_cast<size_t>(index)]
               : nullptr;
}
