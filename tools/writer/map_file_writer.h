#pragma once
// Writes map files: the 20-byte header, the map header, the tile layers and the map events.

#include "data/map_file.h"
#include "writer/event_command_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdint>
#include <vector>

namespace writer {

struct MapFileContents {
    // The event count, page counts and command counts written are the sizes of the lists; the
    // layers must hold width x height cells each when tileData is set.
    MapData map;
    char formatLetter = 'e';
    // false: the file holds -1 in place of the tile layers.
    bool tileData = true;
    uint8_t endByte = 0x66; // any value; the runtime only skips it
    ScrambleOptions header;
    TextEncoding encoding;
};

std::vector<uint8_t> WriteMapFile(const MapFileContents& contents);

} // namespace writer
