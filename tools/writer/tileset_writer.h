#pragma once
// Writes BasicData/TileSetData.dat in any of its four formats.

#include "data/tilesets.h"
#include "writer/event_command_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdint>
#include <vector>

namespace writer {

struct TilesetFileContents {
    // Tables as the format stores them (formats 1 and 2 without tiles 8 to 15 and 16 to 31,
    // format 3 without 16 to 31; format 1 attributes are single bytes). Image slots beyond the
    // format's 8, 16 or 32 are not written.
    std::vector<Tileset> tilesets;
    int32_t format = 4; // 1 to 4, version byte 0xCE + format
    uint8_t endByte = 0xCF;
    uint8_t separator = 0xFF;
    ScrambleOptions header;
    TextEncoding encoding;
};

std::vector<uint8_t> WriteTilesetFile(const TilesetFileContents& contents);

} // namespace writer
