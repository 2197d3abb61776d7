#pragma once
// The current map. Loading map files, events with their pages, scrolling and the parallel common
// events are not built yet: the map keeps its id, its size, its loop flags, the camera and the
// list of map events that the frame and its draw order read.

#include "data/map_file.h"
#include "map/character.h"

#include <cstdint>
#include <vector>

class GameMap {
public:
    // Makes mapId the current map. The map's file, tileset and events are not read yet, so the map
    // keeps the size of an empty map.
    void LoadMap(int32_t mapId);
    // Replaces the tile layers from the map file; not read yet.
    void LoadMapTiles(int32_t mapId);
    // Once per frame: starts the frame's command count at 0 and takes the event-refresh request.
    void UpdateGameMap();
    // Starts the BGM and BGS of the map's settings; there is no sound yet.
    void PlayMapSound();

    int32_t Width() const { return data.header.width; }
    int32_t Height() const { return data.header.height; }

    // -1 while no map is loaded; the frame then transfers to the requested map.
    int32_t CurrentMapId = -1;
    MapData data;
    bool LoopX = false;
    bool LoopY = false;
    // The camera in quarter pixels.
    int32_t CameraX = 0;
    int32_t CameraY = 0;
    // Set by a transfer, taken by the next UpdateGameMap.
    bool EventRefreshRequest = false;
    // In the order of the map's event list.
    std::vector<Game_Event> events;
};
