#pragma once
// The current map. Loading map files, events with their pages, scrolling and the parallel common
// events are not built yet: the map keeps its id, its size, its loop flags, the camera and the
// list of map events that the frame and its draw order read.

#include "data/map_file.h"
#include "interpreter/event_interpreter.h"
#include "map/character.h"

#include <array>
#include <cstdint>
#include <vector>

class GameMap {
public:
    // Makes mapId the current map. The map's file, tileset and events are not read yet, so the map
    // keeps the size of an empty map. The parallel common events get their entries on the first
    // load and keep them from map to map.
    void LoadMap(int32_t mapId);
    // Replaces the tile layers from the map file; not read yet.
    void LoadMapTiles(int32_t mapId);
    // Once per frame: starts the frame's command count at 0 and serves the event-refresh request.
    void UpdateGameMap();
    // Re-chooses the pages of the map events (not built yet) and starts or stops the parallel
    // common events; clears the refresh request.
    void RefreshMapEvents();
    // The map event with that number, null when the map has none.
    Game_Event* FindEvent(int32_t eventId);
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
    // Screen shake per direction (0 horizontal, 1 vertical): amplitude and speed in pixels,
    // frames left, and whether it runs.
    struct Shake {
        int32_t amplitude = 0;
        int32_t speed = 0;
        int32_t framesLeft = 0;
        bool active = false;
    };
    std::array<Shake, 2> shakes{};
    // The scroll distance still to go (the interpreter's scroll wait).
    int32_t ScrollRemainingX = 0;
    int32_t ScrollRemainingY = 0;
    // Set by a transfer and before every event command; served by the next UpdateGameMap and by
    // the main interpreter before it picks an event.
    bool EventRefreshRequest = false;
    // In the order of the map's event list.
    std::vector<Game_Event> events;
    // The parallel common events of this map, in common-event order.
    std::vector<ParallelCommonEntry> parallelCommonEvents;
};
