/*
 * Builds the Game.dat body in the order the runtime reads it and passes it to WriteScrambledFile
 * with the header options. Setting bytes, encoded texts and 16-bit shorts each follow their count.
 * Three 32-bit offsets are first written as zero and patched once their targets are known:
 * WriteScatteredTables fills the two for the scattered text's tables, and the one for the end byte
 * is filled last.
 */
#include "writer/game_dat_writer.h"

#include "shell/text_conversion.h"
#include "writer/byte_writer.h"

#include <stdexcept>

namespace writer {

namespace {

// Every offset stored in the body adds these 10 bytes to the body position it names.
constexpr int32_t kHeaderLength = 10;

std::string EncodeText(const std::string& utf8, const GameDatContents& contents) {
    if (contents.header.utf8) {
        return utf8;
    }
    return Utf8ToLocaleText(utf8, LocaleNameTable[static_cast<size_t>(contents.legacyLocaleIndex)]);
}

// Each character k is stored once in a pool; table 1 holds an arbitrary part of its offset and
// table 2 the rest modulo 65536, so the sum wraps as the runtime's does.
void WriteScatteredTables(ByteWriter& body, const std::string& text, size_t table1Patch,
                          size_t table2Patch) {
    const size_t length = text.size();
    const int32_t table1Offset = kHeaderLength + static_cast<int32_t>(body.Size());
    const int32_t poolOffset = table1Offset + static_cast<int32_t>(4 * length);
    // Example: with body.Size() 100 and a 3-character text, table 1 starts at 110, table 2 at 116
    // and the pool at 122; the pool ends at 125, inside the 65536 limit.
    if (poolOffset + static_cast<int64_t>(length) > 65536) {
        throw std::length_error("Game.dat too large for its scattered-text tables");
    }
    std::vector<uint16_t> table1(length);
    for (size_t k = 0; k < length; ++k) {
        // Table 1's values depend only on k and wrap to 16 bits, so any text length is accepted
        // here.
        table1[k] = static_cast<uint16_t>(k * 40503u + 54321u);
        body.UInt16(table1[k]);
    }
    for (size_t k = 0; k < length; ++k) {
        // For k = 0, table 1 holds 54321 and table 2 holds poolOffset − 54321 modulo 65536, so the
        // 16-bit sum is poolOffset, where character 0 sits.
        body.UInt16(static_cast<uint16_t>(poolOffset + static_cast<int32_t>(k) - table1[k]));
    }
    for (char c : text) {
        body.Byte(static_cast<uint8_t>(c));
    }
    body.PatchInt32(table1Patch, table1Offset);
    body.PatchInt32(table2Patch, table1Offset + static_cast<int32_t>(2 * length));
}

} // namespace

GameDatContents DefaultGameDatContents(const std::string& title, int16_t editorVersion) {
    GameDatContents contents;
    contents.settingBytes = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                             0,  1, 0, 0, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    // The thirteen texts start empty except the title; editorVersion lands at index 18 of the
    // shorts.
    contents.texts.assign(13, std::string());
    contents.texts[0] = title;
    contents.shorts = {
        0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480, editorVersion, 0, 0, 0};
    contents.header.plain = true;
    return contents;
}

std::vector<uint8_t> WriteGameDat(const GameDatContents& contents) {
    ByteWriter body;
    body.Int32(static_cast<int32_t>(contents.settingBytes.size()));
    for (int8_t value : contents.settingBytes) {
        body.Byte(static_cast<uint8_t>(value));
    }
    body.Int32(static_cast<int32_t>(contents.texts.size()));
    for (const std::string& text : contents.texts) {
        body.Text(EncodeText(text, contents));
    }
    // Placeholder for the end byte's offset, known only after the tables are written.
    const size_t endOffsetPatch = body.Size();
    body.Int32(0);
    body.Int32(static_cast<int32_t>(contents.scatteredText.size()));
    body.Int32(static_cast<int32_t>(contents.shorts.size()));
    for (int16_t value : contents.shorts) {
        body.Int16(value);
    }
    const size_t table1Patch = body.Size();
    body.Int32(0);
    const size_t table2Patch = body.Size();
    body.Int32(0);
    WriteScatteredTables(body, contents.scatteredText, table1Patch, table2Patch);
    // Points at the end byte written on the next line.
    body.PatchInt32(endOffsetPatch, kHeaderLength + static_cast<int32_t>(body.Size()));
    body.Byte(contents.endByte);
    return WriteScrambledFile(ScrambledHeaderKind::GameDat, body.Data(), contents.header);
}

} // namespace writer
