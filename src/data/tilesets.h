#pragma once
// The tilesets of BasicData/TileSetData.dat: image names and per-tile tags and attribute words.
// The list (ctx().tilesetList) is indexed by tileset number; a map names its tileset by number.
// Main thread only (the one data-file cursor).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Tileset {
    Tileset(); // 32 tags holding 0 to 31, 32 zero attribute words

    std::string name;
    // Slot 0 is the base image, slots 1 to 31 the autotile images.
    std::array<std::string, 32> imageFiles;
    std::vector<uint8_t> tags;       // one per tile
    std::vector<int32_t> attributes; // one per tile, in the layout of format 4

    friend bool operator==(const Tileset&, const Tileset&) = default;
};

using TilesetList = std::vector<Tileset>;

// Makes the list one default tileset.
void InitTilesetList(TilesetList& tilesets);

// Reads DataRoot + "BasicData/TileSetData.dat" into the list, which gets exactly the file's
// tilesets. 1 on success; 0 without a message when the file is missing or its version is unknown,
// 0 after a message box when it is damaged. A failed byte-sum check moves the file aside and ends
// the run.
int32_t LoadTilesets(TilesetList& tilesets);
// The parse half of LoadTilesets on the bytes of a file already in memory; path is the file that
// the byte-sum check names.
int32_t ParseTilesets(TilesetList& tilesets, std::vector<uint8_t> fileBytes,
                      const std::string& path);

// Reads one record of the given format (1 to 4) at the data-file cursor and brings its tables to
// the layout of format 4. A wrong separator shows a message box and reading goes on.
void ReadTileset(Tileset& tileset, int32_t format);
