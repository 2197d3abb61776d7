/*
 * Loads the system, user and variable databases, each from a contents file (.dat) and a
 * definitions file (.project), and keeps the name indexes built from them. Each file is read whole
 * into the shared data-file cursor and consumed by the Read* calls. Every count is checked against
 * the bytes that remain, so a damaged file throws DataFileError instead of allocating wildly. Each
 * parse step turns that error into a result, and the loader reports it with a message box. The
 * contents come first because their version byte and header encoding decide how the definitions
 * are read. IndexDatabaseNames links the three databases and then indexes their names, and
 * ShiftDatabaseNameIndex keeps an index's record numbers in step with inserted or removed records.
 */
#include "data/database_files.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "data/run_end.h"
#include "platform/os/message_box.h"
#include "shell/shell_state.h"

#include <cstdlib>
#include <limits>
#include <span>

namespace {

// A version byte both follows the scrambled header and closes the contents. Anything outside this
// range fails the file.
constexpr uint8_t kOldestVersion = 0xC0;
constexpr uint8_t kNewestVersion = 0xC2;
// Database texts have no length limit.
constexpr int32_t kUnlimitedStaging = std::numeric_limits<int32_t>::max();
// The fewest bytes a type-contents record takes: its item count and its record count.
constexpr int32_t kMinTypeContentsBytes = 8;
// A text takes its length and at least its terminating zero.
constexpr int32_t kMinTextBytes = 5;
// The fewest bytes of a definition: name, two counts and memo.
constexpr int32_t kMinDefinitionBytes = 18;
// Record numbers from 10,000 on run into the next field of a cell identifier.
constexpr int32_t kMaxFieldlessRecordsPerType = 10000;

bool IsVersionByte(uint8_t value) {
    return value >= kOldestVersion && value <= kNewestVersion;
}

std::string ReadDatabaseText() {
    return ReadText(kUnlimitedStaging);
}

// Throws unless count elements of at least minBytes each fit in the bytes that remain.
void RequireFits(int64_t count, int64_t minBytes) {
    // The product is formed in 64 bits. For example, 1,000,000 records of 9 bytes each need
    // 9,000,000 bytes left.
    if (count < 0 || count * minBytes > RemainingDataFileBytes()) {
        throw DataFileError("database count does not fit in the file");
    }
}

int32_t ReadRecordCount(int64_t recordBytes, int64_t& fieldlessBudget) {
    // recordBytes is the least a record takes. It is 0 for a type whose items are all neither
    // number nor text items.
    const int32_t count = ReadInt32();
    if (recordBytes > 0) {
        RequireFits(count, recordBytes);
        return count;
    }
    // Records that take no bytes cannot be checked against the file; they get a fixed budget.
    if (count < 0 || count > kMaxFieldlessRecordsPerType || count > fieldlessBudget) {
        throw DataFileError("too many records without fields");
    }
    // The budget is shared by every type of the file, so many such types cannot add up past it.
    fieldlessBudget -= count;
    return count;
}

// Never returns: the box is shown and then the run ends.
[[noreturn]] void EndRunForMissingFile(const std::string& shownPath) {
    const std::string text =
        FormatText(GetCatalogText(u"データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s"
                                  u"\r\nのファイルがあるか確認してください"),
                   shownPath.c_str());
    platform::ShowMessageBox(GetCatalogText(u"読み込みエラー"), text);
    EndRunForFault();
}

void ShowDamagedFileBox(const std::string& stem) {
    platform::ShowMessageBox(
        "MsgBox", FormatText(GetCatalogText(u"データベースファイル\n%sが\n破損しているか、"
                                            u"バージョンが古い可能性があります。"),
                             stem.c_str()));
}

// Reads the file into the cursor; a file that cannot be opened ends the run. False when the file
// is too large to be a data file.
bool ReadDatabaseFileOrEnd(const std::string& stem, const char* extension) {
    // The path shown in messages lacks the executable folder, which only the read prepends.
    const std::string shownPath = shellState().shell.DataFolder + stem + extension;
    try {
        if (!ReadDataFile(shellState().shell.ExecutableFolder + shownPath)) {
            EndRunForMissingFile(shownPath);
        }
    } catch (const DataFileError&) {
        FreeDataFile();
        return false;
    }
    return true;
}

void RebuildVariableDatabaseLayout() {
    // Records, per type, the record count, the item kinds (code / 1000) and the defaults. The
    // default is 0 where the type has no definition or its definition lists fewer defaults than it
    // has items.
    const Database& database = gameData().VariableDatabase;
    VariableDatabaseLayout& layout = gameData().variableDatabaseLayout;
    layout.clear();
    for (size_t type = 0; type < database.types.size(); ++type) {
        const DatabaseTypeData& typeData = database.types[type];
        const DatabaseTypeDefinition* definition =
            type < database.definitions.size() ? &database.definitions[type] : nullptr;
        VariableTypeLayout& entry = layout.emplace_back();
        entry.recordCount = static_cast<int32_t>(typeData.records.size());
        for (size_t item = 0; item < typeData.itemCodes.size(); ++item) {
            entry.itemKinds.push_back(typeData.itemCodes[item] / 1000);
            const bool hasDefault = definition != nullptr && item < definition->itemDefaults.size();
            entry.itemDefaults.push_back(hasDefault ? definition->itemDefaults[item] : 0);
        }
    }
}

void IndexNames(const Database& database, DatabaseNameIndex& index) {
    // Starts from an empty index, so names from an earlier load do not remain.
    index = DatabaseNameIndex{};
    const auto typeCount = static_cast<int32_t>(database.types.size());
    index.dataNumbers.resize(database.types.size());
    index.itemNumbers.resize(database.types.size());
    // From the last number down, so that among equal names the lowest number stays.
    for (int32_t type = typeCount - 1; type >= 0; --type) {
        index.typeNumbers[GetTypeName(database, type)] = type;
        auto& dataNumbers = index.dataNumbers[static_cast<size_t>(type)];
        for (int32_t data = GetDataCount(database, type) - 1; data >= 0; --data) {
            // For records 2 and 5 both named Potion, 5 is set first and 2 overwrites it, so the
            // name maps to 2.
            dataNumbers[GetDataName(database, type, data, 0)] = data;
        }
        auto& itemNumbers = index.itemNumbers[static_cast<size_t>(type)];
        for (int32_t item = GetItemCount(database, type) - 1; item >= 0; --item) {
            itemNumbers[GetItemName(database, type, item)] = item;
        }
    }
}

// A list read from the file whose entries beyond the definition's items are read and dropped.
template <typename T, typename ReadEntry>
void ReadIntoItemList(std::vector<T>& list, int32_t minEntryBytes, ReadEntry readEntry) {
    // The count is checked at minEntryBytes per entry against the bytes left. Entries past the
    // list's size are still read so the cursor ends after the list, and entries the file lacks
    // keep their earlier values.
    const int32_t count = ReadCount(minEntryBytes);
    for (int32_t i = 0; i < count; ++i) {
        T entry = readEntry();
        if (static_cast<size_t>(i) < list.size()) {
            list[static_cast<size_t>(i)] = std::move(entry);
        }
    }
}

// The bytes the texts of the next records take in the file, found by walking their lengths, so
// that the text buffer is allocated once at its size. Stops at the first length that does not
// fit: reading the records reports that.
size_t TextBytesAhead(int32_t recordCount, int32_t numberCount, int32_t textCount) {
    // Only peeks at the unread bytes; the cursor does not move. Each text is a 4-byte
    // little-endian length counting its terminating zero, followed by its bytes.
    const std::span<const uint8_t> bytes = UnreadDataFileBytes();
    size_t at = 0;
    size_t textBytes = 0;
    const auto numberBytes = static_cast<size_t>(numberCount) * 4;
    for (int32_t record = 0; record < recordCount; ++record) {
        at += numberBytes;
        for (int32_t text = 0; text < textCount; ++text) {
            // Written as at > size - 4 so that no sum can overflow. A length of 0 cannot be a
            // text.
            if (bytes.size() < 4 || at > bytes.size() - 4) {
                return textBytes;
            }
            const uint8_t* field = bytes.data() + at;
            const uint32_t length =
                static_cast<uint32_t>(field[0]) | (static_cast<uint32_t>(field[1]) << 8) |
                (static_cast<uint32_t>(field[2]) << 16) | (static_cast<uint32_t>(field[3]) << 24);
            at += 4;
            if (length == 0 || length > bytes.size() - at) {
                return textBytes;
            }
            at += length;
            // For two records of one number and one text with lengths 6 and 1, this adds 5 and
            // then 0, for 5 bytes.
            textBytes += length - 1;
        }
    }
    return textBytes;
}

std::vector<std::string> ReadTextList() {
    // The count is checked at 5 bytes per text before the vector is sized.
    std::vector<std::string> texts(static_cast<size_t>(ReadCount(kMinTextBytes)));
    for (std::string& text : texts) {
        text = ReadDatabaseText();
    }
    return texts;
}

std::vector<int32_t> ReadNumberList() {
    std::vector<int32_t> numbers(static_cast<size_t>(ReadCount(4)));
    ReadInt32Array(numbers);
    return numbers;
}

} // namespace

// The first int32 tells the layout. -2 or less is a format code followed by the data id mode and
// the item count. -1 is a format code followed by the item count, leaving dataIdMode as it was. 0
// or more is itself the item count, with mode 0 and formatCode left untouched.
void ReadDatabaseTypeData(DatabaseTypeData& typeData, int64_t& fieldlessBudget) {
    const int32_t first = ReadInt32();
    int32_t itemCount = first;
    if (first <= -2) {
        typeData.formatCode = first;
        typeData.dataIdMode = ReadInt32();
        itemCount = ReadCount(4);
    } else if (first == -1) {
        typeData.formatCode = first;
        itemCount = ReadCount(4);
    } else {
        // The older layout: the item count comes first and there is no mode.
        RequireFits(itemCount, 4);
        typeData.dataIdMode = 0;
    }
    typeData.itemCodes.resize(static_cast<size_t>(itemCount));
    int32_t numberCount = 0;
    int32_t textCount = 0;
    for (int32_t& code : typeData.itemCodes) {
        code = ReadInt32();
        // Codes that are neither number nor text codes take no room in a record.
        numberCount += IsNumberItemCode(code) ? 1 : 0;
        textCount += IsTextItemCode(code) ? 1 : 0;
    }
    // The least bytes one record takes in the file, used for the count check.
    const int64_t recordBytes = int64_t{numberCount} * 4 + int64_t{textCount} * kMinTextBytes;
    const int32_t recordCount = ReadRecordCount(recordBytes, fieldlessBudget);
    DatabaseRecords& records = typeData.records;
    records = DatabaseRecords(0, static_cast<size_t>(numberCount), static_cast<size_t>(textCount));
    // Both the records and their text space are reserved once, the text space sized by
    // TextBytesAhead.
    records.Reserve(static_cast<size_t>(recordCount),
                    TextBytesAhead(recordCount, numberCount, textCount));
    std::string converted;
    int32_t whole = 0;
    try {
        for (; whole < recordCount; ++whole) {
            ReadInt32Array(records.AppendNumbersOnly());
            for (int32_t text = 0; text < textCount; ++text) {
                // converted is staging space reused for every text.
                records.AppendText(ReadTextView(converted, kUnlimitedStaging));
            }
        }
    } catch (const DataFileError&) {
        // The records read whole stay; the one cut short goes.
        records.Resize(static_cast<size_t>(whole));
        // Rethrown so that ParseDatabaseContents marks the file damaged.
        throw;
    }
    records.ShrinkToFit();
}

void ReadDatabaseTypeDefinition(DatabaseTypeDefinition& definition) {
    definition.typeName = ReadDatabaseText();
    definition.itemNames = ReadTextList();
    definition.dataNames = ReadTextList();
    const size_t itemCount = definition.itemNames.size();
    // The per-item lists take the item names' count and are reset, so nothing of an earlier
    // definition remains. The oldest version stops after the memo, leaving them empty and the
    // defaults 0.
    definition.itemSettingTexts.assign(itemCount, std::string());
    definition.itemTextLists.assign(itemCount, {});
    definition.itemNumberLists.assign(itemCount, {});
    definition.itemDefaults.assign(itemCount, 0);
    definition.memo = ReadDatabaseText();
    if (gameData().DatabaseFileVersion == kOldestVersion) {
        return;
    }
    // Setting bytes beyond the size of itemSettingBytes are read and dropped.
    const int32_t settingByteCount = ReadCount(1);
    for (int32_t i = 0; i < settingByteCount; ++i) {
        const uint8_t value = ReadByte();
        if (static_cast<size_t>(i) < definition.itemSettingBytes.size()) {
            definition.itemSettingBytes[static_cast<size_t>(i)] = value;
        }
    }
    ReadIntoItemList(definition.itemSettingTexts, kMinTextBytes, ReadDatabaseText);
    ReadIntoItemList(definition.itemTextLists, 4, ReadTextList);
    ReadIntoItemList(definition.itemNumberLists, 4, ReadNumberList);
    ReadIntoItemList(definition.itemDefaults, 4, ReadInt32);
}

ParsedDatabaseContents ParseDatabaseContents(Database& database, const std::string& path) {
    ParsedDatabaseContents parsed;
    // The oldest version stands whenever no valid version byte is read.
    gameData().DatabaseFileVersion = kOldestVersion;
    try {
        parsed.header = BeginScrambledBody(ScrambledHeaderKind::Database, path);
        const uint8_t version = ReadByte();
        if (!IsVersionByte(version)) {
            parsed.result = DatabaseParseResult::BadVersion;
            return parsed;
        }
        gameData().DatabaseFileVersion = version;
        // Types partly read when a DataFileError is thrown stay in database.types; only the result
        // tells the caller.
        const int32_t typeCount = ReadCount(kMinTypeContentsBytes);
        database.types.resize(static_cast<size_t>(typeCount));
        int64_t fieldlessBudget = MaxFieldlessRecordsPerFile;
        for (DatabaseTypeData& typeData : database.types) {
            ReadDatabaseTypeData(typeData, fieldlessBudget);
        }
        // The byte after the last type must also be a version byte, or the file counts as damaged.
        parsed.result =
            IsVersionByte(ReadByte()) ? DatabaseParseResult::Read : DatabaseParseResult::Damaged;
    } catch (const DataFileError&) {
        parsed.result = DatabaseParseResult::Damaged;
    }
    return parsed;
}

bool ParseDatabaseDefinitions(Database& database) {
    try {
        // Each definition takes at least 18 bytes: a 5-byte name, two 4-byte counts and a 5-byte
        // memo.
        const int32_t typeCount = ReadCount(kMinDefinitionBytes);
        database.definitions.resize(static_cast<size_t>(typeCount));
        for (DatabaseTypeDefinition& definition : database.definitions) {
            ReadDatabaseTypeDefinition(definition);
        }
    } catch (const DataFileError&) {
        return false;
    }
    return true;
}

int32_t LoadDatabaseFiles(Database& database, const std::string& stem) {
    InvalidateDatabaseCells();
    const std::string datPath =
        shellState().shell.ExecutableFolder + shellState().shell.DataFolder + stem + ".dat";
    if (!ReadDatabaseFileOrEnd(stem, ".dat")) {
        ShowDamagedFileBox(stem);
        return 0;
    }
    const ParsedDatabaseContents parsed = ParseDatabaseContents(database, datPath);
    // CheckScrambledBody runs only when the contents were read whole, and before FreeDataFile
    // releases the bytes.
    if (parsed.result == DatabaseParseResult::Read) {
        CheckScrambledBody(parsed.header, datPath);
    }
    FreeDataFile();
    // A bad version returns 0 with no message box, unlike a damaged file.
    if (parsed.result == DatabaseParseResult::BadVersion) {
        return 0;
    }
    if (parsed.result == DatabaseParseResult::Damaged) {
        ShowDamagedFileBox(stem);
        return 0;
    }

    if (!ReadDatabaseFileOrEnd(stem, ".project")) {
        ShowDamagedFileBox(stem);
        return 0;
    }
    // The definitions are in the same encoding as the contents.
    gameData().dataFileCursor.textsAreUtf8 = parsed.header.utf8 ? 1 : 0;
    const bool definitionsRead = ParseDatabaseDefinitions(database);
    FreeDataFile();
    if (!definitionsRead) {
        ShowDamagedFileBox(stem);
        return 0;
    }
    // 1 only when both files were read.
    return 1;
}

// Reads only the definitions, with the encoding given by the caller rather than one from a
// contents header.
bool LoadDatabaseDefinitions(Database& database, const std::string& stem, bool utf8) {
    if (!ReadDatabaseFileOrEnd(stem, ".project")) {
        ShowDamagedFileBox(stem);
        return false;
    }
    gameData().dataFileCursor.textsAreUtf8 = utf8 ? 1 : 0;
    const bool read = ParseDatabaseDefinitions(database);
    FreeDataFile();
    if (!read) {
        ShowDamagedFileBox(stem);
    }
    return read;
}

void LoadDatabases(bool keepVariableDatabase) {
    GameData& context = gameData();
    Database freshSystem;
    // Each database is replaced by an empty one and has its kind set before loading. The result of
    // LoadDatabaseFiles is not checked, so a failed load leaves whatever was read.
    MoveAssignDatabase(context.SystemDatabase, freshSystem);
    Database freshUser;
    MoveAssignDatabase(context.UserDatabase, freshUser);
    context.UserDatabase.DatabaseKind = UserDatabaseKind;
    context.SystemDatabase.DatabaseKind = SystemDatabaseKind;
    LoadDatabaseFiles(context.SystemDatabase, SystemDatabaseStem);
    LoadDatabaseFiles(context.UserDatabase, UserDatabaseStem);

    // Ten spare records in each sound list, for sounds played by file name.
    for (int32_t type = 1; type <= 3; ++type) {
        SetDataCount(context.SystemDatabase, type, GetDataCount(context.SystemDatabase, type) + 10);
    }
    // When kept, the variable database and its layout stay as they were.
    if (keepVariableDatabase) {
        return;
    }
    Database freshVariable;
    MoveAssignDatabase(context.VariableDatabase, freshVariable);
    context.VariableDatabase.DatabaseKind = VariableDatabaseKind;
    LoadDatabaseFiles(context.VariableDatabase, VariableDatabaseStem);
    // The layout is rebuilt only here, after the variable database is reloaded.
    RebuildVariableDatabaseLayout();
}

void LinkDatabases() {
    GameData& context = gameData();
    // Every database gets pointers to all three, itself included, all pointing into gameData().
    for (Database* database :
         {&context.SystemDatabase, &context.UserDatabase, &context.VariableDatabase}) {
        database->systemDatabaseLink = &context.SystemDatabase;
        database->userDatabaseLink = &context.UserDatabase;
        database->variableDatabaseLink = &context.VariableDatabase;
    }
}

void IndexDatabaseNames() {
    GameData& context = gameData();
    LinkDatabases();
    IndexNames(context.VariableDatabase, context.databaseNameIndex[VariableNameIndex]);
    IndexNames(context.SystemDatabase, context.databaseNameIndex[SystemNameIndex]);
    IndexNames(context.UserDatabase, context.databaseNameIndex[UserNameIndex]);
}

// Keeps one type's data-name index in step after delta records were inserted (delta > 0) or
// removed (delta < 0) at at. An unknown index or type, or a delta of 0, changes nothing.
void ShiftDatabaseNameIndex(int32_t databaseIndex, int32_t type, int32_t at, int32_t delta) {
    auto& indexes = gameData().databaseNameIndex;
    if (databaseIndex < 0 || static_cast<size_t>(databaseIndex) >= indexes.size() || delta == 0) {
        return;
    }
    auto& dataNumbers = indexes[static_cast<size_t>(databaseIndex)].dataNumbers;
    if (type < 0 || static_cast<size_t>(type) >= dataNumbers.size()) {
        return;
    }
    // Removing 3 at 5 gives removedEnd 8: the names of records 5, 6 and 7 become -1 and 9 becomes
    // 6. Inserting 2 at 5 turns 5 into 7. Numbers below at stay.
    const int64_t removedEnd = static_cast<int64_t>(at) - delta;
    for (auto& [name, number] : dataNumbers[static_cast<size_t>(type)]) {
        if (number < at) {
            continue;
        }
        if (delta < 0 && number < removedEnd) {
            number = -1;
        } else {
            number = static_cast<int32_t>(static_cast<int64_t>(number) + delta);
        }
    }
}
