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
