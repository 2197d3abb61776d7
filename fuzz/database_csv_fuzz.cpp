// libFuzzer target: outside bytes through the CSV import, counting and storing, into a type sized
// as the CSV command sizes it. The first two bytes choose the first record and the row count. A
// write outside the type's records and lists aborts.

#include "data/database_access.h"
#include "data/database_csv.h"
#include "data/game_data.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int32_t kRecords = 3;

void AddType(Database& database) {
    DatabaseTypeData& typeData = database.types.emplace_back();
    typeData.itemCodes = {1000, 2000, 1001, 2001, 3000};
    typeData.records = DatabaseRecords(kRecords, 2, 2);
    DatabaseTypeDefinition& definition = database.definitions.emplace_back();
    definition.itemNames = {"a", "b", "c", "d", "e"};
    definition.itemDefaults = {1, 0, 2, 0, 0};
}

// Every record keeps the shape its type's codes give it.
void CheckShape(const Database& database, size_t recordCount) {
    const DatabaseTypeData& typeData = database.types[0];
    if (typeData.records.size() != recordCount || typeData.records.NumbersPerRecord() != 2 ||
        typeData.records.TextsPerRecord() != 2) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    liveShellState.Reset();
    liveGameData.Reset();
    Database& database = gameData().VariableDatabase;
    AddType(database);
    const int32_t first = data[0] % 8 - 2;
    const int32_t count = data[1] % 16 - 2;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    // Stored without sizing first: nothing may land outside the three records.
    ParseDatabaseCsv(database, text, 0, first, count, true);
    CheckShape(database, kRecords);

    // As the CSV command does it: count, grow the type, store.
    const int32_t rows = ParseDatabaseCsv(database, text, 0, first, count, false);
    size_t recordCount = kRecords;
    if (first >= 0 && first + rows >= kRecords) {
        SetDataCount(database, 0, first + rows);
        recordCount = static_cast<size_t>(first + rows);
    }
    ParseDatabaseCsv(database, text, 0, first, count, true);
    CheckShape(database, recordCount);

    const std::string exported =
        BuildDatabaseCsv(database, 0, 0, static_cast<int32_t>(recordCount));
    ParseDatabaseCsv(database, exported, 0, 0, static_cast<int32_t>(recordCount), true);
    CheckShape(database, recordCount);
    return 0;
}
