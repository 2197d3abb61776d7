// libFuzzer target: outside bytes through the database .dat parse and, as a .project file, through
// the definition parse in both layouts; whatever loads then goes through the name index and the
// CSV builder. The byte-sum check that ends the run is not made.

#include "data/data_file_reader.h"
#include "data/database_access.h"
#include "data/database_csv.h"
#include "data/database_files.h"
#include "data/game_data.h"
#include "platform/os/message_box.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Rows built per type: enough to reach records past the end, few enough to stay fast.
constexpr int32_t kCsvRows = 12;

void ParseAsDefinitions(const std::vector<uint8_t>& bytes, Database& database, int32_t version) {
    gameData().DatabaseFileVersion = version;
    try {
        SetDataFileBytes(bytes);
    } catch (const DataFileError&) {
        return;
    }
    gameData().dataFileCursor.textsAreUtf8 = bytes.empty() || bytes[0] % 2 == 0 ? 1 : 0;
    ParseDatabaseDefinitions(database);
    FreeDataFile();
}

void UseLoadedDatabase() {
    Database& user = gameData().UserDatabase;
    user.DatabaseKind = UserDatabaseKind;
    IndexDatabaseNames();
    for (int32_t type = 0; type < static_cast<int32_t>(user.types.size()); ++type) {
        BuildDatabaseCsv(user, type, -1, kCsvRows);
        SetDataCount(user, type, GetDataCount(user, type) + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    liveShellState.Reset();
    liveGameData.Reset();
    platform::SetMessageBoxRecorder([](const std::string&, const std::string&) {});
    const std::vector<uint8_t> bytes(data, data + size);

    Database& contents = gameData().UserDatabase;
    try {
        SetDataFileBytes(bytes);
        ParseDatabaseContents(contents, "fuzz.dat");
    } catch (const DataFileError&) {
        // Too large to be a data file.
    }
    FreeDataFile();
    ParseAsDefinitions(bytes, contents, 0xC2);
    Database oldest;
    ParseAsDefinitions(bytes, oldest, 0xC0);
    UseLoadedDatabase();
    return 0;
}
