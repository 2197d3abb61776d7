#pragma once
// The demo game's three databases.

#include <filesystem>

// Writes BasicData/SysDataBase, BasicData/DataBase and BasicData/CDataBase (each .dat and
// .project) into the data folder. The System database's map list names the field, the cave and
// the title's map, and its place 0 (type 7, data 0) is the start: with the title, the title's map
// (map 2); without, the field (map 0) at tile (10, 8).
void WriteDemoDatabases(const std::filesystem::path& dataFolder, bool withTitle);
