/*
 * Reads and writes the cells of a database by type, data (record) and item number, resolves type,
 * item and data names, and resizes types and their records. Readers go through CheckReadAddress,
 * which reports a bad address and sets DatabaseReadErrorFlag. An item's code is then mapped to its
 * cell among the record's number or text cells. Writers store nothing on a Variable database
 * without types and fail quietly on a bad address. Every step that can move or drop cells bumps
 * databaseCellGeneration first. GetDataName follows a type's data-ID mode, possibly through the
 * linked databases, with a depth limit against loops.
 */
#include "data/database_access.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/game_data.h"
#include "shell/error_reporter.h"

#include <algorithm>

namespace {

// Links deeper than this are taken as a loop of data-ID modes.
constexpr int32_t kMaxNameDepth = 50;

// The text every name getter here returns when the type, item or data name it was asked for does
// not exist.
std::string NoDataText() {
    return GetCatalogText(u"×NoData");
}

// The catalog name of a database kind, used only in error messages; an unknown kind gets a fixed
// text.
std::string DatabaseName(int32_t kind) {
    switch (kind) {
    case UserDatabaseKind:
        return GetCatalogText(u"ユーザDB");
    case VariableDatabaseKind:
        return GetCatalogText(u"可変DB");
    case SystemDatabaseKind:
        return GetCatalogText(u"システムDB");
    default:
        return "Error DB";
    }
}

// A Variable database with no types at all counts as missing from the save, which is reported as
// such rather than as a bad type number.
bool IsVariableDatabaseWithoutTypes(const Database& database) {
    return database.DatabaseKind == VariableDatabaseKind && database.types.empty();
}

// A report of a reader or writer, which the run loop turns into one naming the command.
void ReportAccessError(std::string message, std::string detail, std::string location) {
    // Only the reports made through this function set DatabaseReadErrorFlag; ReportMissingType and
    // ReportResetError call ReportError directly and leave it alone.
    ReportError(true, std::move(message), std::move(detail), std::move(location));
    gameData().DatabaseReadErrorFlag = 1;
}

void ReportMissingVariableDatabase() {
    ReportAccessError(
        GetCatalogText(u"【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！"),
        GetCatalogText(u"※Tips:「セーブデータへの書き込み」機能で無から作成したセーブデータには"
                       u"可変DBが保存されません"),
        FormatEventLocation());
}

// Unlike ReportBadItem, the event location goes in as the detail and the location argument is
// empty.
void ReportBadType(const Database& database, int32_t type) {
    const std::string name = DatabaseName(database.DatabaseKind);
    ReportAccessError(
        FormatText(GetCatalogText(u"【%s】エラー：存在しないタイプ番号 %d を読みに行っています"),
                   name.c_str(), type),
        FormatEventLocation(), "");
}

void ReportBadData(const Database& database, int32_t type, int32_t data) {
    const std::string name = DatabaseName(database.DatabaseKind);
    ReportAccessError(
        FormatText(GetCatalogText(
                       u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています"),
                   name.c_str(), type, data),
        FormatEventLocation(), "");
}

// The message also shows the type's item count; it is 0 when the type does not exist.
void ReportBadItem(const Database& database, int32_t type, int32_t data, int32_t item) {
    const std::string name = DatabaseName(database.DatabaseKind);
    const std::string message = GetCatalogText(u"エラー：存在しない内容番号を読みに行っています");
    ReportAccessError(message,
                      FormatText(GetCatalogText(u"【%s】タイプ %d データ番号%d 項目%d(Max%d種)"),
                                 name.c_str(), type, data, item, GetItemCount(database, type)),
                      FormatEventLocation());
}

// Does not set DatabaseReadErrorFlag.
void ReportMissingType(int32_t type) {
    ReportError(true,
                FormatText(GetCatalogText(u"このDBにタイプ%dは存在しません、"
                                          u"対象DBを間違えていないかご確認下さい"),
                           type),
                FormatEventLocation(), "");
}

// The catalog text behind the key must hold a single %d, which takes the value.
void ReportResetError(const char16_t* key, int32_t value) {
    ReportError(true, FormatText(GetCatalogText(key), value), FormatEventLocation(), "");
}

void ReportResetNegativeData(int32_t data) {
    ReportResetError(u"DB初期化:初期化しようとしたデータ番号 %d はマイナスです", data);
}

// Negative indices are refused before the size_t cast, so -1 cannot wrap to a huge index that
// passes the size check.
template <typename List> bool InRange(const List& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Definitions and contents are separate vectors, so a type can have contents but no definition;
// null is returned whenever the type lies past the definitions.
const DatabaseTypeDefinition* FindDefinition(const Database& database, int32_t type) {
    return InRange(database.definitions, type) ? &database.definitions[static_cast<size_t>(type)]
                                               : nullptr;
}
DatabaseTypeDefinition* FindDefinition(Database& database, int32_t type) {
    return InRange(database.definitions, type) ? &database.definitions[static_cast<size_t>(type)]
                                               : nullptr;
}

// The default value of a number item, 0 where the definition has none.
int32_t ItemDefault(const Database& database, int32_t type, int32_t item) {
    const DatabaseTypeDefinition* definition = FindDefinition(database, type);
    if (definition == nullptr || !InRange(definition->itemDefaults, item)) {
        return 0;
    }
    return definition->itemDefaults[static_cast<size_t>(item)];
}

// The mode of a type; a type without contents takes its own data names.
int32_t DataIdModeOf(const Database& database, int32_t type) {
    return InRange(database.types, type) ? database.types[static_cast<size_t>(type)].dataIdMode : 0;
}

// No bounds check: every caller tests the item with InRange first.
int32_t ItemCodeAt(const DatabaseTypeData& typeData, int32_t item) {
    return typeData.itemCodes[static_cast<size_t>(item)];
}

struct ItemCounts {
    int32_t numbers = 0;
    int32_t texts = 0;
};

// Codes outside both ranges count as neither kind. Example: codes {1000, 2000, 1001} give 2
// numbers and 1 text.
ItemCounts CountItems(const DatabaseTypeData& typeData) {
    ItemCounts counts;
    for (int32_t code : typeData.itemCodes) {
        counts.numbers += IsNumberItemCode(code) ? 1 : 0;
        counts.texts += IsTextItemCode(code) ? 1 : 0;
    }
    return counts;
}

// Gives every record of the type the cells its item codes ask for.
void ShapeRecords(DatabaseTypeData& typeData) {
    const ItemCounts counts = CountItems(typeData);
    // Invalidated before the reshape, since reshaping may move or drop the cells that bindings
    // point at.
    InvalidateDatabaseCells();
    typeData.records.Reshape(static_cast<size_t>(counts.numbers),
                             static_cast<size_t>(counts.texts));
}

// Every number item of a fresh record takes its default value.
void SetDefaultNumbers(Database& database, int32_t type, int32_t data) {
    // Precondition: the type exists and the data number is a record. A number item whose cell the
    // records lack is left alone, as SetDatabaseNumber then fails.
    const DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    for (size_t item = 0; item < typeData.itemCodes.size(); ++item) {
        if (IsNumberItemCode(typeData.itemCodes[item])) {
            const auto index = static_cast<int32_t>(item);
            SetDatabaseNumber(database, type, data, index, ItemDefault(database, type, index));
        }
    }
}

// The index of an item's cell among the cells of its kind in a record, or -1 when the type, record
// or item does not exist, the item is not of that kind or the records hold no such cell.
int32_t CellIndex(const Database& database, int32_t type, int32_t data, int32_t item,
                  bool (*isKind)(int32_t code), int32_t firstCode, size_t cellsPerRecord) {
    // Example: item code 1003 with firstCode 1000 gives cell 3, valid only when each record holds
    // at least 4 number cells.
    if (!DatabaseTypeExists(database, type)) {
        return -1;
    }
    const DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    if (!InRange(typeData.records, data) || !InRange(typeData.itemCodes, item)) {
        return -1;
    }
    const int32_t code = ItemCodeAt(typeData, item);
    // isKind guarantees code >= firstCode, so the difference is never negative before the cast.
    if (!isKind(code) || static_cast<size_t>(code - firstCode) >= cellsPerRecord) {
        return -1;
    }
    return code - firstCode;
}

size_t NumbersPerRecord(const Database& database, int32_t type) {
    return DatabaseTypeExists(database, type)
               ? database.types[static_cast<size_t>(type)].records.NumbersPerRecord()
               : 0;
}

size_t TextsPerRecord(const Database& database, int32_t type) {
    return DatabaseTypeExists(database, type)
               ? database.types[static_cast<size_t>(type)].records.TextsPerRecord()
               : 0;
}

// The pointer stays usable only until the cell generation next changes.
int32_t* FindNumberCell(Database& database, int32_t type, int32_t data, int32_t item) {
    const int32_t cell = CellIndex(database, type, data, item, IsNumberItemCode, 1000,
                                   NumbersPerRecord(database, type));
    if (cell < 0) {
        return nullptr;
    }
    DatabaseRecords& records = database.types[static_cast<size_t>(type)].records;
    return &records.Numbers(static_cast<size_t>(data))[static_cast<size_t>(cell)];
}

const int32_t* FindNumberCell(const Database& database, int32_t type, int32_t data, int32_t item) {
    // Reuses the writable lookup; the result goes back as a const pointer, so nothing is written
    // through it.
    return FindNumberCell(const_cast<Database&>(database), type, data, item);
}

// Gives an index rather than a pointer, because text cells are read and written through the
// records' Text and SetText.
int32_t FindTextCell(const Database& database, int32_t type, int32_t data, int32_t item) {
    return CellIndex(database, type, data, item, IsTextItemCode, 2000,
                     TextsPerRecord(database, type));
}

// What a reader finds at an address. Refused: the error is reported. NoRecord: the data number
// lies past the type's records (reported except in the Variable database).
enum class ReadAddress { Refused, NoRecord, Cell };

// The checks run in this order; an address whose record is missing gets NoRecord without its item
// number being checked.
ReadAddress CheckReadAddress(const Database& database, int32_t type, int32_t data, int32_t item) {
    if (IsVariableDatabaseWithoutTypes(database)) {
        ReportMissingVariableDatabase();
        return ReadAddress::Refused;
    }
    if (!DatabaseTypeExists(database, type)) {
        ReportBadType(database, type);
        return ReadAddress::Refused;
    }
    const DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    if (!InRange(typeData.records, data)) {
        // A Variable-database record past the end is not an error: readers then answer with the
        // item's default or an empty text.
        if (database.DatabaseKind != VariableDatabaseKind) {
            ReportBadData(database, type, data);
        }
        return ReadAddress::NoRecord;
    }
    if (!InRange(typeData.itemCodes, item)) {
        ReportBadItem(database, type, data, item);
        return ReadAddress::Refused;
    }
    return ReadAddress::Cell;
}

// True when the missing Variable database was reported: a writer then stores nothing and
// succeeds.
bool ReportedMissingVariableDatabase(const Database& database) {
    if (IsVariableDatabaseWithoutTypes(database)) {
        ReportMissingVariableDatabase();
        return true;
    }
    return false;
}

// The mode's last four digits name the type in the linked database; example: mode 10005 reads type
// 5 of the System database. When that type uses the same mode it would point back at itself, so
// no-data text is returned instead.
std::string LinkedDataName(const Database& linked, int32_t mode, int32_t data, int32_t depth) {
    const int32_t type = mode % 10000;
    const DatabaseTypeDefinition* definition = FindDefinition(linked, type);
    if (definition == nullptr || !InRange(definition->dataNames, data) ||
        DataIdModeOf(linked, type) == mode) {
        return NoDataText();
    }
    return GetDataName(linked, type, data, depth + 1);
}

std::string DataNameOfEarlierType(const Database& database, int32_t type, int32_t data,
                                  int32_t depth) {
    // Steps back past earlier types that also use mode 2; example: type 4 with types 3 and 2 in
    // mode 2 takes type 1's name. With none left, earlier is -1 and the lookup gives no-data text.
    int32_t earlier = type - 1;
    while (earlier >= 0 && DataIdModeOf(database, earlier) == 2) {
        --earlier;
    }
    const DatabaseTypeDefinition* definition = FindDefinition(database, earlier);
    if (definition == nullptr || !InRange(definition->dataNames, data)) {
        return NoDataText();
    }
    return GetDataName(database, earlier, data, depth + 1);
}

std::string FirstTextOfRecord(const Database& database, int32_t type, int32_t data) {
    // The name list bounds the data number; the record itself may not exist.
    if (!InRange(database.types, type)) {
        return "";
    }
    const DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    if (!InRange(typeData.records, data)) {
        return "";
    }
    const DatabaseRecords& records = typeData.records;
    // Cell 0 of the texts is the record's first text item (code 2000); empty when the type has no
    // text cells.
    return records.TextsPerRecord() == 0 ? std::string()
                                         : std::string(records.Text(static_cast<size_t>(data), 0));
}

} // namespace

// Only the contents vector bounds the type; a type may still lack a definition.
bool DatabaseTypeExists(const Database& database, int32_t type) {
    return InRange(database.types, type);
}

// Refused addresses read 0, records past the end read the definition's default, and a text item,
// or a number item with no cell, reads 0 without a report.
int32_t GetDatabaseNumber(const Database& database, int32_t type, int32_t data, int32_t item) {
    switch (CheckReadAddress(database, type, data, item)) {
    case ReadAddress::Refused:
        return 0;
    case ReadAddress::NoRecord:
        return ItemDefault(database, type, item);
    case ReadAddress::Cell:
        break;
    }
    const int32_t* cell = FindNumberCell(database, type, data, item);
    return cell != nullptr ? *cell : 0;
}

// Text items of missing Variable-database records read empty, number items there read
// DatabaseErrorText. A number item at a valid address also gives DatabaseErrorText, unreported.
// second receives a copy only when a text cell was read.
std::string GetDatabaseText(const Database& database, int32_t type, int32_t data, int32_t item,
                            std::string* second) {
    switch (CheckReadAddress(database, type, data, item)) {
    case ReadAddress::Refused:
        return DatabaseErrorText;
    case ReadAddress::NoRecord: {
        if (database.DatabaseKind != VariableDatabaseKind) {
            return DatabaseErrorText;
        }
        const DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
        const bool textItem =
            InRange(typeData.itemCodes, item) && IsTextItemCode(ItemCodeAt(typeData, item));
        return textItem ? std::string() : std::string(DatabaseErrorText);
    }
    case ReadAddress::Cell:
        break;
    }
    const int32_t cell = FindTextCell(database, type, data, item);
    if (cell < 0) {
        return DatabaseErrorText;
    }
    std::string text(database.types[static_cast<size_t>(type)].records.Text(
        static_cast<size_t>(data), static_cast<size_t>(cell)));
    if (second != nullptr) {
        *second = text;
    }
    return text;
}

// A bad address returns false without a report; reporting is left to the caller.
bool SetDatabaseNumber(Database& database, int32_t type, int32_t data, int32_t item,
                       int32_t value) {
    if (ReportedMissingVariableDatabase(database)) {
        return true;
    }
    int32_t* cell = FindNumberCell(database, type, data, item);
    if (cell == nullptr) {
        return false;
    }
    *cell = value;
    return true;
}

// Same contract as SetDatabaseNumber: true without storing on a missing Variable database, false
// unreported on a bad address.
bool SetDatabaseText(Database& database, int32_t type, int32_t data, int32_t item,
                     std::string value) {
    if (ReportedMissingVariableDatabase(database)) {
        return true;
    }
    const int32_t cell = FindTextCell(database, type, data, item);
    if (cell < 0) {
        return false;
    }
    database.types[static_cast<size_t>(type)].records.SetText(static_cast<size_t>(data),
                                                              static_cast<size_t>(cell), value);
    return true;
}

void ReportMissingRecord(const Database& database, int32_t type, int32_t data) {
    ReportBadData(database, type, data);
}

// A missing type is reported; a negative count is ignored without a report.
void SetDataCount(Database& database, int32_t type, int32_t count) {
    if (!DatabaseTypeExists(database, type)) {
        ReportMissingType(type);
        return;
    }
    if (count < 0) {
        return;
    }
    DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    DatabaseTypeDefinition* definition = FindDefinition(database, type);
    const auto oldCount = static_cast<int32_t>(typeData.records.size());
    const auto newCount = static_cast<size_t>(count);
    // Invalidated before either resize, since both may move or drop cells.
    InvalidateDatabaseCells();
    if (count > oldCount) {
        typeData.records.Resize(newCount);
        if (definition != nullptr) {
            // The names grow by the number of records added rather than to count. Example: 3
            // records, 5 names and count 6 give 8 names.
            definition->dataNames.resize(definition->dataNames.size() + newCount -
                                         static_cast<size_t>(oldCount));
        }
    } else {
        typeData.records.Resize(newCount);
        if (definition != nullptr) {
            definition->dataNames.resize(newCount);
        }
    }
    // Gives every record, the new ones included, the cells its item codes ask for; only records
    // added then take the default numbers.
    ShapeRecords(typeData);
    for (int32_t data = oldCount; data < count; ++data) {
        SetDefaultNumbers(database, type, data);
    }
}

// -1 for a missing type keeps it apart from a type with no records.
int32_t GetDataCount(const Database& database, int32_t type) {
    if (!DatabaseTypeExists(database, type)) {
        return -1;
    }
    return static_cast<int32_t>(database.types[static_cast<size_t>(type)].records.size());
}

int32_t GetItemCount(const Database& database, int32_t type) {
    if (!DatabaseTypeExists(database, type)) {
        return 0;
    }
    return static_cast<int32_t>(database.types[static_cast<size_t>(type)].itemCodes.size());
}

// Points straight into the record; a bump of the cell generation means it must be fetched again.
int32_t* GetNumberItemAddress(Database& database, int32_t type, int32_t data, int32_t item) {
    return FindNumberCell(database, type, data, item);
}

std::string GetTypeName(const Database& database, int32_t type) {
    const DatabaseTypeDefinition* definition = FindDefinition(database, type);
    return definition != nullptr ? definition->typeName : NoDataText();
}

std::string GetItemName(const Database& database, int32_t type, int32_t item) {
    const DatabaseTypeDefinition* definition = FindDefinition(database, type);
    if (definition == nullptr || !InRange(definition->itemNames, item)) {
        return NoDataText();
    }
    return definition->itemNames[static_cast<size_t>(item)];
}

// depth counts the hops through modes 2 and the links; past 50 a loop text comes back. The name
// list bounds the data number in every mode, including mode 1.
std::string GetDataName(const Database& database, int32_t type, int32_t data, int32_t depth) {
    if (depth > kMaxNameDepth) {
        return GetCatalogText(u"×LoopError");
    }
    const DatabaseTypeDefinition* definition = FindDefinition(database, type);
    if (definition == nullptr || !InRange(definition->dataNames, data)) {
        return NoDataText();
    }
    const int32_t mode = DataIdModeOf(database, type);
    // Modes: 0 own names, 1 the record's first text, 2 an earlier type's names, 10000–19999,
    // 20000–29999 and 30000–39999 a type of the System, User or Variable database.
    if (mode == 0) {
        return definition->dataNames[static_cast<size_t>(data)];
    }
    if (mode == 1) {
        return FirstTextOfRecord(database, type, data);
    }
    if (mode == 2) {
        return DataNameOfEarlierType(database, type, data, depth);
    }
    // The links are null on a database not indexed by IndexDatabaseNames; such modes then fall
    // through to an empty name.
    if (mode >= 10000 && mode <= 19999 && database.systemDatabaseLink != nullptr) {
        return LinkedDataName(*database.systemDatabaseLink, mode, data, depth);
    }
    if (mode >= 20000 && mode <= 29999 && database.userDatabaseLink != nullptr) {
        return LinkedDataName(*database.userDatabaseLink, mode, data, depth);
    }
    if (mode >= 30000 && mode <= 39999 && database.variableDatabaseLink != nullptr) {
        return LinkedDataName(*database.variableDatabaseLink, mode, data, depth);
    }
    return "";
}

// kinds gives each item's kind (1 number, 2 text). The definition's per-item lists are resized to
// itemCount. Codes are numbered anew in item order: kinds {1, 2, 1} give 1000, 2000, 1001.
void BuildItemCodes(Database& database, int32_t type, std::span<const int32_t> kinds,
                    int32_t itemCount, std::span<const int32_t> defaults) {
    if (!DatabaseTypeExists(database, type) || itemCount < 0) {
        return;
    }
    DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    const size_t oldCount = typeData.itemCodes.size();
    const auto newCount = static_cast<size_t>(itemCount);
    InvalidateDatabaseCells();
    typeData.itemCodes.resize(newCount);
    if (DatabaseTypeDefinition* definition = FindDefinition(database, type)) {
        definition->itemNames.resize(newCount);
        definition->itemTextLists.resize(newCount);
        definition->itemNumberLists.resize(newCount);
        definition->itemSettingTexts.resize(newCount);
        definition->itemDefaults.resize(newCount);
    }
    // Items past kinds count as kind 0; they, and items of any other kind, keep their old code, or
    // 0 when newly added.
    auto kindOf = [&](size_t item) { return item < kinds.size() ? kinds[item] : 0; };
    int32_t numberCode = 1000;
    int32_t textCode = 2000;
    for (size_t item = 0; item < newCount; ++item) {
        if (kindOf(item) == 1) {
            typeData.itemCodes[item] = numberCode++;
        } else if (kindOf(item) == 2) {
            typeData.itemCodes[item] = textCode++;
        }
    }
    // The cells of the items added, in item order of each kind, after the cells the records have.
    std::vector<int32_t> addedNumbers;
    size_t addedTexts = 0;
    // Only items at or past the old item count add cells; the cells of earlier items are not
    // reordered.
    for (size_t item = oldCount; item < newCount; ++item) {
        if (kindOf(item) == 1) {
            addedNumbers.push_back(item < defaults.size() ? defaults[item] : 0);
        } else if (kindOf(item) == 2) {
            ++addedTexts;
        }
    }
    DatabaseRecords& records = typeData.records;
    const size_t oldNumbers = records.NumbersPerRecord();
    // New cells go after the existing ones, and each new number cell gets its item's default.
    // Example: two old items {1000, 2000}, kinds {1, 2, 1, 2} and default 7 at item 2 give 2
    // numbers and 2 texts per record, with number cell 1 set to 7 in every record.
    records.Reshape(oldNumbers + addedNumbers.size(), records.TextsPerRecord() + addedTexts);
    for (size_t record = 0; record < records.size(); ++record) {
        std::ranges::copy(addedNumbers, records.Numbers(record).begin() +
                                            static_cast<std::ptrdiff_t>(oldNumbers));
    }
}

// Works only on the Variable database of gameData().
void ResetDatabaseRecord(int32_t type, int32_t data) {
    Database& database = gameData().VariableDatabase;
    // A type past the end is reported, and a negative data number is reported with it.
    if (type >= static_cast<int32_t>(database.types.size())) {
        ReportResetError(u"DB初期化:初期化しようとしたタイプ番号%dがありません", type);
        if (data < 0) {
            ReportResetNegativeData(data);
        }
        return;
    }
    // A negative type or a data number past the records returns without a report unless the data
    // number is also negative.
    if (type < 0 || data >= GetDataCount(database, type)) {
        if (data < 0) {
            ReportResetNegativeData(data);
        }
        return;
    }
    if (data < 0) {
        ReportResetNegativeData(data);
        return;
    }
    DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    DatabaseRecords& records = typeData.records;
    const auto record = static_cast<size_t>(data);
    // Every number cell is zeroed and every text emptied before the defaults go in, so number
    // items without a default end at 0.
    std::ranges::fill(records.Numbers(record), 0);
    for (size_t text = 0; text < records.TextsPerRecord(); ++text) {
        records.SetText(record, text, "");
    }
    // Only items below the total cell count are given defaults. Example: 5 items with 3 number and
    // 1 text cell reach items 0 to 3.
    const size_t cells =
        std::min(records.NumbersPerRecord() + records.TextsPerRecord(), typeData.itemCodes.size());
    const DatabaseTypeDefinition* definition = FindDefinition(database, type);
    for (size_t item = 0; item < cells; ++item) {
        const auto index = static_cast<int32_t>(item);
        if (IsNumberItemCode(typeData.itemCodes[item]) && definition != nullptr &&
            InRange(definition->itemDefaults, index)) {
            SetDatabaseNumber(database, type, data, index, definition->itemDefaults[item]);
        }
    }
}

// Works on the Variable database of gameData(). Negative arguments are refused without a report.
bool InsertDatabaseRecords(int32_t type, int32_t at, int32_t count) {
    Database& database = gameData().VariableDatabase;
    if (type < 0 || at < 0 || count < 0) {
        return false;
    }
    if (!DatabaseTypeExists(database, type)) {
        ReportMissingType(type);
        return false;
    }
    const int64_t records = GetDataCount(database, type);
    // Growing to the insertion point counts too: the type never passes the limit.
    if (std::max<int64_t>(records, at) + count > MaxInsertedRecordCount) {
        return false;
    }
    if (records <= at) {
        // An insertion point past the end first grows the type to it, and those records take their
        // defaults.
        SetDataCount(database, type, at);
    }
    DatabaseTypeData& typeData = database.types[static_cast<size_t>(type)];
    // Makes the cells per record match the item codes before the insertion, so SetDefaultNumbers
    // finds a cell for each number item of the inserted records.
    ShapeRecords(typeData);
    InvalidateDatabaseCells();
    typeData.records.InsertEmpty(static_cast<size_t>(at), static_cast<size_t>(count));
    for (int32_t data = at; data < at + count; ++data) {
        SetDefaultNumbers(database, type, data);
    }
    return true;
}

// A negative record count means the type is missing. The last test also refuses an at past the
// end. Example: 5 records at 3 allow count 2 but not 3. Data names are left as they are.
bool RemoveDatabaseRecords(Database& database, int32_t type, int32_t at, int32_t count) {
    const int32_t records = GetDataCount(database, type);
    if (at < 0 || count < 0 || records < 0 || count > records - at) {
        return false;
    }
    InvalidateDatabaseCells();
    database.types[static_cast<size_t>(type)].records.Erase(static_cast<size_t>(at),
                                                            static_cast<size_t>(count));
    return true;
}

// Copies the source record's cells over the target; no cell moves, so the generation stays.
bool AssignDatabaseRecord(Database& database, int32_t type, int32_t target, int32_t source) {
    const int32_t records = GetDataCount(database, type);
    if (target < 0 || source < 0 || target >= records || source >= records) {
        return false;
    }
    database.types[static_cast<size_t>(type)].records.CopyRecord(static_cast<size_t>(target),
                                                                 static_cast<size_t>(source));
    return true;
}

void InvalidateDatabaseCells() {
    ++databaseCellGeneration;
    // Wraps to 1 before the generation can reach StaleCellGeneration, and never lands on 0.
    // Example: from UINT32_MAX - 1 the increment gives UINT32_MAX, which becomes 1.
    if (databaseCellGeneration == StaleCellGeneration) {
        databaseCellGeneration = 1;
    }
}
