#pragma once
// One map file as the editor saved it: header, three tile layers and the map events. The current
// map holds a MapData and loads it through LoadMapFile on a transfer; what happens with the data
// afterwards is the map's own business. Main thread only (the one data-file cursor).

#include "data/event_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct MapHeader {
    MapHeader(); // the name defaults to the catalog's word for none

    std::string name;
    int32_t tileset = 0; // tileset number
    int32_t width = 20;  // in tiles
    int32_t height = 15;
    int32_t eventCount = 0;
};

// The cell value of a layer without a tile.
constexpr int32_t NoTile = 100000;

// A map whose file holds no tile data may still be this many cells large; bigger ones are taken
// as damaged rather than allocated.
constexpr int64_t MaxMapCellsWithoutTileData = 2048 * 2048;

// The widest or tallest map, in tiles, far beyond what an editor makes: a side's extent in the
// finest units that characters and the camera count (and a few times that) then fits in 32 bits,
// even for a map that holds no cells at all (a width of billions with a height of 0).
constexpr int32_t MaxMapSide = 100000;

struct MapData {
    MapData(); // header defaults, layers allocated

    // Zeroed at construction and at every load; nothing is read into it.
    std::array<uint8_t, 5120> reserved{};
    MapHeader header;
    // Layers 0 to 2, each width x height cells in the order of the file: cell (x, y) at
    // x * height + y (see TileAt).
    std::array<std::vector<int32_t>, 3> layers;
    // Sorted by id, ascending; events with equal ids keep their file order.
    std::vector<MapEventData> events;
};

inline int32_t& TileAt(MapData& map, int32_t layer, int32_t x, int32_t y) {
    return map.layers[static_cast<size_t>(layer)]
                     [static_cast<size_t>(x) * static_cast<size_t>(map.header.height) +
                      static_cast<size_t>(y)];
}

// Makes the three layers width x height of the header (a negative size counts as 0) and fills
// every cell with NoTile.
void AllocateMapLayers(MapData& map);

// The index of the first event with the id, or -1.
int32_t FindMapEventIndex(const MapData& map, int32_t id);

// Reads DataRoot + name, a path relative to the data folder, into the map. False after a message
// box when the name is empty, the file is missing (a name that leads out of the game folder counts
// as missing), or the file is damaged or not a map file. A failed byte-sum check moves the file
// aside and ends the run.
bool LoadMapFile(MapData& map, const std::string& name);

// The parse half of LoadMapFile on the bytes of a file already in memory; path is the file that
// the byte-sum check names.
bool ParseMapFile(MapData& map, std::vector<uint8_t> fileBytes, const std::string& name,
                  const std::string& path);

// The header fields after the format letter: name, tileset, width, height, event count.
void ReadMapHeader(MapHeader& header);
