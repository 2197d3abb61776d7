#pragma once
// Writes a database's two files: "<stem>.dat" (the contents of every type, behind a scrambler
// header) and "<stem>.project" (the definitions, no header), in each layout the loader knows.

#include "data/database.h"
#include "writer/scrambled_file_writer.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace writer {

struct DatabaseFileOptions {
    // 0xC0 ends every definition of the .project file after its memo; 0xC1 and 0xC2 do not.
    uint8_t versionByte = 0xC2;
    uint8_t endByte = 0xC2;
    // Seeds, plain letters and the UTF-8 letter of the .dat file; the .project file follows its
    // encoding. Plain UTF-8 and unseeded by default.
    ScrambleOptions header = {{}, true, true, -1};
    // The LocaleNameTable entry of legacy texts.
    int32_t legacyLocaleIndex = 1;
    // Types written in the older layout (item count first, no format code, no mode). The others
    // open with their formatCode: -1 without a mode, -2 and below followed by the mode.
    std::set<int32_t> olderLayoutTypes;
    // Bytes appended after the end byte (not covered by the check sum).
    std::vector<uint8_t> trailingBytes;
};

// Each record is written with exactly as many numbers and texts as its type's item codes ask
// for (missing ones as 0 and empty texts).
std::vector<uint8_t> WriteDatabaseDat(const Database& database,
                                      const DatabaseFileOptions& options = {});
// All 100 setting bytes and every per-item list are written in full.
std::vector<uint8_t> WriteDatabaseProject(const Database& database,
                                          const DatabaseFileOptions& options = {});

// Writes both files below dataFolder (stem like "BasicData/DataBase"), creating folders.
void WriteDatabaseFiles(const std::filesystem::path& dataFolder, const std::string& stem,
                        const Database& database, const DatabaseFileOptions& options = {});

} // namespace writer
