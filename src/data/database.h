#pragma once
// The records of the three databases (System, User, Variable): a database holds types, each with
// its contents (item codes and data records, from the .dat file) and its definition (names,
// per-item settings and default values, from the .project file). Plain values, owned by value;
// construction, copy and move are memberwise. The one instance of each lives in ctx().

#include "data/database_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// DatabaseItemCode: 1000 + k names the k-th number item of a type, 2000 + k the k-th text item.
inline bool IsNumberItemCode(int32_t code) {
    return code >= 1000 && code <= 1999;
}
inline bool IsTextItemCode(int32_t code) {
    return code >= 2000 && code <= 2999;
}

// Values of Database::DatabaseKind.
constexpr int32_t UserDatabaseKind = 0;
constexpr int32_t VariableDatabaseKind = 1;
constexpr int32_t SystemDatabaseKind = 2;

// A type has at most this many items (and so setting bytes).
constexpr size_t DatabaseMaxItems = 100;

struct DatabaseTypeData {
    // One DatabaseItemCode per item, in item order.
    std::vector<int32_t> itemCodes = {2000};
    // Each record holds one cell per number item of the type and one per text item (UTF-8); a
    // cell whose item code lies past those counts does not exist.
    DatabaseRecords records = DatabaseRecords(1, 0, 1);
    // The negative code that opened the type's record in the file (-1 or -2 and below); -2 when
    // the file used the older layout.
    int32_t formatCode = -2;
    // Where the type's data names come from (see GetDataName).
    int32_t dataIdMode = 0;
};

struct DatabaseTypeDefinition {
    std::string typeName;
    std::string memo;
    std::vector<std::string> dataNames = std::vector<std::string>(1);
    std::vector<std::string> itemNames = std::vector<std::string>(1);
    // Kept and copied with the database; nothing in the runtime interprets these four.
    std::array<uint8_t, DatabaseMaxItems> itemSettingBytes{};
    std::vector<std::string> itemSettingTexts = std::vector<std::string>(1);
    std::vector<std::vector<std::string>> itemTextLists = std::vector<std::vector<std::string>>(1);
    std::vector<std::vector<int32_t>> itemNumberLists = std::vector<std::vector<int32_t>>(1);
    // The value a number item gets in a new or reset record.
    std::vector<int32_t> itemDefaults = {0};
};

struct Database {
    // UserDatabaseKind, VariableDatabaseKind or SystemDatabaseKind.
    int32_t DatabaseKind = VariableDatabaseKind;
    // The targets of the cross-database data-ID modes; set by IndexDatabaseNames on the three
    // databases of ctx(), null otherwise.
    Database* systemDatabaseLink = nullptr;
    Database* userDatabaseLink = nullptr;
    Database* variableDatabaseLink = nullptr;
    // Indexed by type number.
    std::vector<DatabaseTypeData> types;
    std::vector<DatabaseTypeDefinition> definitions;
};

inline Database DatabaseOfKind(int32_t kind) {
    Database database;
    database.DatabaseKind = kind;
    return database;
}

// Bumped whenever database cells may have moved or gone: records removed or inserted, a record's
// items resized, item defaults resized, a database loaded or replaced. Starts at 1; never 0 (the
// mark of bindings without database cells) nor StaleCellGeneration.
inline uint32_t databaseCellGeneration = 1;
inline uint32_t DatabaseCellGeneration() {
    return databaseCellGeneration;
}
void InvalidateDatabaseCells();
// Never a live generation: cells bound under it must be bound again before use.
constexpr uint32_t StaleCellGeneration = UINT32_MAX;

inline void MoveAssignDatabase(Database& target, Database& source) {
    InvalidateDatabaseCells();
    target = std::move(source);
}

// The names of one database mapped to their numbers; among equal names the lowest number wins.
// Built by IndexDatabaseNames and read by the database commands.
struct DatabaseNameIndex {
    std::unordered_map<std::string, int32_t> typeNumbers;
    // Per type.
    std::vector<std::unordered_map<std::string, int32_t>> dataNumbers;
    std::vector<std::unordered_map<std::string, int32_t>> itemNumbers;
};

// Indexes of the three name indexes (the database index of ShiftDatabaseNameIndex).
constexpr size_t VariableNameIndex = 0;
constexpr size_t SystemNameIndex = 1;
constexpr size_t UserNameIndex = 2;

// The shape of one Variable-database type as its files gave it.
struct VariableTypeLayout {
    int32_t recordCount = 0;
    // Per item: its code / 1000 (1 number, 2 text).
    std::vector<int32_t> itemKinds;
    // Per item: the definition's default value (0 where the definition has none).
    std::vector<int32_t> itemDefaults;
};

// One entry per type of the Variable database; built by LoadDatabases.
using VariableDatabaseLayout = std::vector<VariableTypeLayout>;
