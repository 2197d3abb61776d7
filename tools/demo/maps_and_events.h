#pragma once
// The demo game's tileset, maps and common events.

#include <filesystem>

// Writes BasicData/TileSetData.dat, BasicData/CommonEvent.dat and the two maps MapData/Map001.mps
// (the field) and MapData/Map002.mps (the cave), joined by doors, into the data folder. With the
// title, the game opens on the title's picture menu (demo_title.h); without it, on the field.
void WriteDemoMapsAndEvents(const std::filesystem::path& dataFolder, bool withTitle);
