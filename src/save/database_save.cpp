/*
 * Saves and restores database types record by record. The Variable-database writer emits a marker
 * byte and a type count, then hands each type to WriteDatabaseTypeData, which writes the item
 * codes and then each record through WriteDatabaseRecord. The reader mirrors this with
 * ReadDatabaseTypeData and ReadDatabaseRecord, and checks every count against the bytes left
 * before anything grows. It then rereads the definitions and brings the types in line with the
 * game's Variable layout. Each step that replaces or reshapes records calls
 * InvalidateDatabaseCells first.
 */
#include "save/database_save.h"

#include "data/database_access.h"
#include "data/database_files.h"
#include "data/game_data.h"
#include "save/save_stream.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <utility>

namespace {

// Width of the length field of every record text, used by PutText and GetText alike.
constexpr int32_t kDatabaseTextLengthWidth = 4;
// Written as the lead of every type. A type read in the old layout has no format code, so it is
// given this code and a data-ID mode of 0.
constexpr int32_t kNewestFormatCode = -2;
// Written before the type count; the reader consumes this byte without comparing it.
constexpr uint8_t kVariableDatabaseMarker = 0x6F;
// Records whose items take no bytes could be numbered without end; the database holds no more.
constexpr int32_t kMostFieldlessRecords = 10000;
// A type takes at least its item count and its record count.
constexpr int64_t kSmallestTypeBytes = 8;
// Per-text floor used when sizing record counts: with 4 bytes per number it gives the least a
// record can take.
constexpr int64_t kSmallestTextBytes = 5;
// Texts of saves before this version carry the older two-byte formatting blocks.
constexpr int16_t kFirstVersionWithCurrentBlocks = 125;

// The stream goes back to the count's own position and flags an underrun, so a refused count looks
// to callers like a short read.
bool RefuseCount(SaveStream& stream, int32_t countPosition) {
    stream.position = countPosition;
    stream.underrun = true;
    return false;
}

// Counts the codes the predicate accepts, such as how many items of a type hold numbers or texts;
// these counts decide each record's cell widths.
int32_t CountCodes(const std::vector<int32_t>& codes, bool (*isOfKind)(int32_t)) {
    return static_cast<int32_t>(std::count_if(codes.begin(), codes.end(), isOfKind));
}

// Reads a count of elements of at least elementBytes each, refusing what the bytes left cannot
// hold (elements of no bytes up to `most`).
bool GetCount(SaveStream& stream, int64_t elementBytes, int32_t most, int32_t& count) {
    // Kept so that a refused count leaves the stream at the count, not past it.
    const int32_t countPosition = stream.position;
    if (!stream.GetI32(count)) {
        return false;
    }
    // Example: with 13 bytes per element, 10 elements need 130 bytes left. With elementBytes 0
    // only the cap applies, so 10,001 fieldless records are refused.
    const bool fits = elementBytes > 0 ? stream.CountFits(count, elementBytes) : count <= most;
    if (count < 0 || !fits) {
        return RefuseCount(stream, countPosition);
    }
    return true;
}

// The format code, the data-ID mode and the item count of the layouts.
bool ReadTypeHead(SaveStream& stream, DatabaseTypeData& typeData, int32_t& itemCount) {
    // Every refusal below rewinds to the type's first field, not to the item count.
    const int32_t headPosition = stream.position;
    int32_t lead = 0;
    if (!stream.GetI32(lead)) {
        return false;
    }
    // Old layout: the lead itself is the item count.
    if (lead >= 0) {
        typeData.formatCode = kNewestFormatCode;
        typeData.dataIdMode = 0;
        itemCount = lead;
    } else {
        typeData.formatCode = lead;
        // A lead of -1 reads no mode, so dataIdMode keeps what the type held before; -2 and below
        // read it.
        if (lead <= -2 && !stream.GetI32(typeData.dataIdMode)) {
            return false;
        }
        if (!stream.GetI32(itemCount)) {
            return false;
        }
    }
    // Each item code is an int32, so the count must fit in 4-byte units of the bytes left.
    if (itemCount < 0 || !stream.CountFits(itemCount, 4)) {
        return RefuseCount(stream, headPosition);
    }
    return true;
}

// Types the save lacks get one record; items the game's type gained come with their defaults.
void MatchGameVariableDatabase(Database& database, int32_t savedTypes) {
    // The definitions were just read from the game's files, so their count is the game's number of
    // types.
    const int32_t gameTypes = static_cast<int32_t>(database.definitions.size());
    // Example: 3 saved types and 5 in the game append types 3 and 4, each with one record. A save
    // with at least as many types as the game appends nothing.
    for (int32_t type = savedTypes; type < gameTypes; ++type) {
        database.types.emplace_back();
        SetDataCount(database, type, 1);
    }
    const VariableDatabaseLayout& layout = gameData().variableDatabaseLayout;
    const int32_t types = std::min<int32_t>(gameTypes, static_cast<int32_t>(layout.size()));
    for (int32_t type = 0; type < types && type < static_cast<int32_t>(database.types.size());
         ++type) {
        const VariableTypeLayout& shape = layout[static_cast<size_t>(type)];
        const int32_t itemCount = static_cast<int32_t>(shape.itemKinds.size());
        // Only growth is handled: a type with at least as many items as the layout is left as
        // saved.
        if (itemCount > GetItemCount(database, type)) {
            BuildItemCodes(database, type, shape.itemKinds, itemCount, shape.itemDefaults);
        }
    }
}

} // namespace

// Writes the numbers as one run, then each text with its 4-byte length. The counts must not exceed
// the record's cells, which WriteDatabaseTypeData ensures by reshaping first.
void WriteDatabaseRecord(SaveStream& stream, const DatabaseRecords& records, size_t record,
                         size_t numberCount, size_t textCount) {
    stream.PutI32s(records.Numbers(record).first(numberCount));
    for (size_t text = 0; text < textCount; ++text) {
        stream.PutText(records.Text(record, text), kDatabaseTextLengthWidth);
    }
}

void WriteDatabaseTypeData(SaveStream& stream, DatabaseTypeData& typeData) {
    // The type now holds the layout it is written in, whatever it was read with.
    typeData.formatCode = kNewestFormatCode;
    stream.PutI32(kNewestFormatCode);
    stream.PutI32(typeData.dataIdMode);
    stream.PutI32(static_cast<int32_t>(typeData.itemCodes.size()));
    for (int32_t code : typeData.itemCodes) {
        stream.PutI32(code);
    }
    // Counted from the codes, not from the records, so the cells written match what
    // ReadDatabaseTypeData will expect from the same codes.
    const auto numbers = static_cast<size_t>(CountCodes(typeData.itemCodes, IsNumberItemCode));
    const auto texts = static_cast<size_t>(CountCodes(typeData.itemCodes, IsTextItemCode));
    DatabaseRecords& records = typeData.records;
    // Records with fewer cells than the codes ask for get the missing ones before they are written;
    // the cells then move.
    if (numbers > records.NumbersPerRecord() || texts > records.TextsPerRecord()) {
        // Each width only grows, so a record wider than the codes ask for writes just its leading
        // cells.
        InvalidateDatabaseCells();
        records.Reshape(std::max(numbers, records.NumbersPerRecord()),
                        std::max(texts, records.TextsPerRecord()));
    }
    stream.PutI32(static_cast<int32_t>(records.size()));
    for (size_t record = 0; record < records.size(); ++record) {
        WriteDatabaseRecord(stream, records, record, numbers, texts);
    }
}

bool ReadDatabaseRecord(SaveStream& stream, DatabaseRecords& records) {
    // AppendNumbersOnly adds the record and hands back its number cells to fill. On a failure the
    // record stays partly filled, and ReadDatabaseTypeData trims it.
    if (!stream.GetI32s(records.AppendNumbersOnly())) {
        return false;
    }
    std::string text;
    for (size_t i = 0; i < records.TextsPerRecord(); ++i) {
        if (!stream.GetText(kDatabaseTextLengthWidth, text)) {
            return false;
        }
        // Texts are upgraded one at a time before they are stored, so stored texts hold the
        // current blocks.
        if (stream.formatVersion < kFirstVersionWithCurrentBlocks) {
            text = UpgradeLegacyTextBlocks(std::move(text));
        }
        records.AppendText(text);
    }
    return true;
}

bool ReadDatabaseTypeData(SaveStream& stream, DatabaseTypeData& typeData) {
    // Invalidated first because this type's records are replaced below.
    InvalidateDatabaseCells();
    int32_t itemCount = 0;
    if (!ReadTypeHead(stream, typeData, itemCount)) {
        return false;
    }
    // Codes are read in place; a short read leaves the rest at 0 and the old records untouched.
    typeData.itemCodes.assign(static_cast<size_t>(itemCount), 0);
    for (int32_t& code : typeData.itemCodes) {
        if (!stream.GetI32(code)) {
            return false;
        }
    }
    const int32_t numbers = CountCodes(typeData.itemCodes, IsNumberItemCode);
    const int32_t texts = CountCodes(typeData.itemCodes, IsTextItemCode);
    int32_t recordCount = 0;
    // Example: a type with 2 number items and 1 text item needs at least 2*4 + 5 = 13 bytes per
    // record.
    if (!GetCount(stream, int64_t{numbers} * 4 + int64_t{texts} * kSmallestTextBytes,
                  kMostFieldlessRecords, recordCount)) {
        return false;
    }
    // Fresh records with exactly the counted widths replace the old ones before any record is
    // read.
    typeData.records = DatabaseRecords(0, static_cast<size_t>(numbers), static_cast<size_t>(texts));
    for (int32_t record = 0; record < recordCount; ++record) {
        if (!ReadDatabaseRecord(stream, typeData.records)) {
            // The records read whole stay; the one cut short goes.
            typeData.records.Resize(static_cast<size_t>(record));
            return false;
        }
    }
    return true;
}

void WriteVariableDatabaseToSave(SaveStream& stream, Database& database) {
    stream.PutU8(kVariableDatabaseMarker);
    stream.PutI32(static_cast<int32_t>(database.types.size()));
    for (DatabaseTypeData& typeData : database.types) {
        WriteDatabaseTypeData(stream, typeData);
    }
}

bool ReadVariableDatabaseFromSave(SaveStream& stream, Database& database) {
    InvalidateDatabaseCells();
    uint8_t marker = 0;
    int32_t typeCount = 0;
    // kSmallestTypeBytes is positive, so the cap argument plays no part here.
    if (!stream.GetU8(marker) || !GetCount(stream, kSmallestTypeBytes, 0, typeCount)) {
        return false;
    }
    // Every type is replaced by an empty one; types after a failed one stay empty.
    database.types.assign(static_cast<size_t>(typeCount), DatabaseTypeData());
    for (DatabaseTypeData& typeData : database.types) {
        if (!ReadDatabaseTypeData(stream, typeData)) {
            // Only the type loop stops. The definitions are still reloaded, the types are still
            // matched, and the function returns true with underrun set.
            break;
        }
    }
    // Definitions are not saved: they come from the game's files, read with the game's
    // text-encoding setting.
    database.definitions.clear();
    LoadDatabaseDefinitions(database, VariableDatabaseStem,
                            gameData().basicSettings.TextIsUtf8 != 0);
    // With no saved types, no game types are appended either.
    if (typeCount > 0) {
        MatchGameVariableDatabase(database, typeCount);
    }
    return true;
}
