#pragma once
// The current map: its file's tile layers and events, the tileset in use with its tag and
// attribute tables, the live map events, the parallel common events, the loop flags and the view
// (camera, scroll, shake, zoom). One live instance (mapState().gameMap); the reset pass replaces
// it with a fresh one. Main thread only.

#include "data/map_file.h"
#include "data/tilesets.h"
#include "interpreter/event_interpreter.h"
#include "map/event_grid.h"
#include "map/map_event.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class GameMap {
public:
    // Makes mapId the current map: its file, tileset, events, panorama and loop settings. A map
    // file that cannot be read sets the game state to -1 (quit) and skips the rest. The parallel
    // common events get their entries on the first load and keep them from map to map.
    void LoadMap(int32_t mapId);
    // Replaces only the tile layers from the map file (saves written without them).
    void LoadMapTiles(int32_t mapId);
    // Remove the map events, or the parallel common entries, each running context taken down
    // first: a text entry it has open ends, and a window that waits for it lets go of it.
    void RemoveEvents();
    void RemoveParallelCommonEntries();
    // Once per frame: refresh, scroll, shake, zoom, every map event, the animation counter.
    void UpdateGameMap();
    // Re-chooses the pages of the map events and starts or stops the parallel common events;
    // clears the refresh request.
    void RefreshMapEvents();
    // Makes tileset n of the tileset list the map's: its record and image names, its attribute
    // table (with the copy that restores it) and its tags. False, changing nothing, when the
    // list has no tileset n.
    bool ChangeTileset(int32_t tilesetNumber);
    // The map event with that number, null when the map has none.
    Game_Event* FindEvent(int32_t eventId);
    // The index in the map file's event list of the first event with that number, or -1, as
    // FindMapEventIndex finds it, through an index of the numbers.
    int32_t EventIndexOf(int32_t eventId);
    // Starts the BGM and BGS of the map's settings (by list entry or by file name) through the
    // installed sound links, then sets both to their list volume at once.
    void PlayMapSound();

    // The chip index of the tile at the half-tile cell of a layer (0 to 2), the cell wrapped into
    // the map whether or not it loops; -1 on a map without width or height.
    int32_t GetTileId(int32_t x, int32_t y, int32_t layer) const;

    // Sets up a scroll by quarter pixels at a speed (0 to 9).
    void StartMapScroll(int32_t dx, int32_t dy, int32_t speed);
    void StepMapShake();
    // Starts a shake from the shake command's sub-code and resolved duration.
    void StartShake(int32_t subCode, int32_t duration);
    // Starts a zoom about the screen point (x, y) to percent over frames.
    void StartZoom(int32_t x, int32_t y, int32_t percent, int32_t frames);

    int32_t Width() const { return data.header.width; }
    int32_t Height() const { return data.header.height; }

    Tileset currentTileset;
    // The number of the tileset in force: the map file's, or the one a tileset change gave.
    int32_t currentTilesetNumber = 0;
    MapData data;
    // -1 while no map is loaded; the frame then transfers to the requested map.
    int32_t CurrentMapId = -1;
    // The camera: top-left of the view in quarter pixels.
    int32_t CameraX = 0;
    int32_t CameraY = 0;
    // Scroll: direction 4 or 6 (8 or 2), distance to go and step per frame in quarter pixels.
    int32_t ScrollDirectionX = 0;
    int32_t ScrollDirectionY = 0;
    int32_t ScrollRemainingX = 0;
    int32_t ScrollRemainingY = 0;
    int32_t ScrollStepX = 4;
    int32_t ScrollStepY = 4;
    std::string baseSheetName;
    std::array<std::string, 31> autotileNames;
    // Set by a transfer and before every event command; served by the next UpdateGameMap and by
    // the main interpreter before it picks an event.
    bool EventRefreshRequest = false;
    std::vector<uint8_t> tagTable;
    std::vector<int32_t> attributeTable;
    std::vector<int32_t> loadedAttributeTable;
    // In the order of the map's event list.
    std::vector<Game_Event> events;
    // The events by cell, serving while UpdateGameMap runs.
    EventGrid eventGrid;
    // The parallel common events of this map, in common-event order.
    std::vector<ParallelCommonEntry> parallelCommonEvents;
    // Map updates since the reset, modulo 2,400,000 (autotile animation).
    int32_t animationCounter = 0;
    bool LoopX = false;
    bool LoopY = false;
    // Pixels added to everything drawn on the map this frame.
    int32_t ShakeOffsetX = 0;
    int32_t ShakeOffsetY = 0;
    // One shake axis: amplitude, speed, duration in frames (100,000 or more endless), position
    // in 1/128 of a shake unit, and direction (+1 or -1).
    struct Shake {
        int32_t amplitude = 0;
        int32_t speed = 0;
        int32_t duration = 0;
        int32_t position = 0;
        int32_t direction = 0;
    };
    Shake horizontalShake;
    Shake verticalShake;
    struct Zoom {
        int32_t targetX = 0;
        int32_t startX = 0;
        int32_t targetY = 0;
        int32_t startY = 0;
        int32_t targetPercent = 100;
        int32_t startPercent = 100;
        int32_t duration = 0;
        int32_t remaining = 0;
        int32_t currentX = 0;
        int32_t currentY = 0;
        int32_t currentPercent = 100;
    };
    Zoom zoom;
    // Kept only for saves, which write it empty.
    std::vector<int32_t> reservedValues;
    // Event name -> id; a later event of the same name wins.
    std::map<std::string, int32_t> eventNameIndex;
    // Event number -> the first index with it in data.events, for the list it was built from.
    struct EventNumberIndex {
        const MapEventData* builtFrom = nullptr;
        size_t builtCount = 0;
        std::unordered_map<int32_t, int32_t> indexOf;
    };
    EventNumberIndex eventNumberIndex;

private:
    void ApplyTileset(int32_t tilesetNumber);
    void ApplyMapSettings();
    void StepScroll();
    void StepZoom();
};
