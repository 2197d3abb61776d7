#include "map/game_map.h"

#include "data/game_data.h"
#include "shell/shell_state.h"

void GameMap::LoadMap(int32_t mapId) {
    CurrentMapId = mapId;
    if (!parallelCommonEvents.empty()) {
        return;
    }
    const CommonEventList& commonEvents = gameData().commonEventList;
    for (size_t i = 0; i < commonEvents.size(); ++i) {
        const int32_t kind = TriggerKind(commonEvents[i].trigger);
        if (kind == ParallelWhileTrigger || kind == ParallelAlwaysTrigger) {
            ParallelCommonEntry entry;
            entry.commonEventId = static_cast<int32_t>(i);
            RefreshParallelCommonEvent(entry);
            parallelCommonEvents.push_back(std::move(entry));
        }
    }
}

void GameMap::LoadMapTiles(int32_t /*mapId*/) {}

void GameMap::UpdateGameMap() {
    shellState().appState.CommandCount = 0;
    if (EventRefreshRequest) {
        RefreshMapEvents();
    }
}

void GameMap::PlayMapSound() {}

void GameMap::RefreshMapEvents() {
    if (CurrentMapId >= 0) {
        for (ParallelCommonEntry& entry : parallelCommonEvents) {
            RefreshParallelCommonEvent(entry);
        }
    }
    EventRefreshRequest = false;
}

Game_Event* GameMap::FindEvent(int32_t eventId) {
    const int32_t index = FindMapEventIndex(data, eventId);
    return index >= 0 && index < static_cast<int32_t>(events.size())
               ? &events[static_cast<size_t>(index)]
               : nullptr;
}
