#pragma once
// Writes Game.dat with every field the runtime reads.

#include "writer/scrambled_file_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace writer {

struct GameDatContents {
    // As many entries as the file is to hold (the counts N1, N2 and N3 are their sizes).
    std::vector<int8_t> settingBytes;
    // UTF-8; written in the legacy code page of legacyLocaleIndex when header.utf8 is false.
    std::vector<std::string> texts;
    std::vector<int16_t> shorts;
    // Text 2 as the runtime gathers it from the two offset tables (raw bytes, one per character).
    std::string scatteredText;
    uint8_t endByte = 0xC3;
    // The LocaleNameTable entry of legacy texts; match it with setting byte 17.
    int32_t legacyLocaleIndex = 1;
    ScrambleOptions header;
};

// The runtime's defaults for all 35 setting bytes, 13 texts and 22 shorts, with a UTF-8 header,
// data-format version 10000, the given editor version and title, in a plain file.
GameDatContents DefaultGameDatContents(const std::string& title, int16_t editorVersion);

// The whole file. Throws std::length_error when the file outgrows the 16-bit offsets of the
// scattered text's tables.
std::vector<uint8_t> WriteGameDat(const GameDatContents& contents);

} // namespace writer
