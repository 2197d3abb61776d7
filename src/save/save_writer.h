#pragma once
// The layout of a save file as the writer makes it: the body's framing around the records' parts,
// and the 20-byte header with the scramble seeds and the check byte.

#include "save/save_record.h"
#include "save/save_stream.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Offsets of the header bytes that carry meaning; the rest is filler.
inline constexpr int32_t SaveHeaderLength = 20;
inline constexpr std::array<int32_t, 3> SaveSeedOffsets{0, 3, 9};
inline constexpr int32_t SaveCheckOffset = 2;
inline constexpr int32_t SaveTextsOffset = 6;
inline constexpr int32_t SaveZeroOffset = 8;
inline constexpr uint8_t SaveTextsAreUtf8 = 0x55;
// Body markers.
inline constexpr uint8_t SaveStartMarker = 0x19;
inline constexpr uint8_t SaveEndMarker = 0x19;
inline constexpr uint8_t SaveDatabaseMarker = 0x6F;

// The game's title with its 2-byte length, then the format version; sets `formatVersion` to 142.
bool WriteSaveHeader(SaveStream& stream);

// The body from offset 20 on: start marker, title and version, the record's parts, the picture
// count and pictures, the Variable database, the replay flag (always 0) and the end marker. Marks
// the record's state as present once the state part is written, so the file does not carry it.
void WriteSaveBody(SaveStream& stream, SaveRecord& record);

// Fills the header of a block whose body (offset 20 to length) is written: draws three seeds from
// the time (once more when all three are 0), stores the check byte, scrambles the body with the
// seeds and sets the header bytes.
void SealSaveFile(std::span<uint8_t> file, int32_t length, const std::string& cacheName);
