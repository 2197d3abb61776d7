#pragma once
// The demo game's tileset, map and common events.

#include <filesystem>

// Writes BasicData/TileSetData.dat, BasicData/CommonEvent.dat and MapData/Map001.mps into the data
// folder.
void WriteDemoMapsAndEvents(const std::filesystem::path& dataFolder);
