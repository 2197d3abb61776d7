// Loading a save into the live game: what goes before the file is checked, and the save that
// holds no Variable database, which ends the game.

#include "data/database_files.h"
#include "map/map_state.h"
#include "save/upcalls.h"
#include "save_fixture.h"
#include "writer/database_writer.h"

namespace {

int shutdowns = 0;
void RecordShutdown() {
    ++shutdowns;
}

// A database of `types` types, the given one holding `records` records without items.
Database DatabaseWith(size_t types, size_t type, size_t records) {
    Database database;
    database.types.resize(types);
    database.definitions.resize(types);
    database.types[type].records.Resize(records);
    return database;
}

class GameModeLoadTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        const std::filesystem::path data = folder.Path() / "Data";
        writer::WriteDatabaseFiles(data, SystemDatabaseStem, DatabaseWith(24, 14, 20));
        writer::WriteDatabaseFiles(data, UserDatabaseStem, DatabaseWith(1, 0, 1));
        writer::WriteDatabaseFiles(data, VariableDatabaseStem, DatabaseWith(1, 0, 1));
        shutdowns = 0;
        InstallSaveUpcalls({nullptr, nullptr, &RecordShutdown});
    }
    void TearDown() override {
        InstallSaveUpcalls({});
        SaveTest::TearDown();
    }
};

TEST_F(GameModeLoadTest, SaveWithoutVariableDatabaseEndsTheGame) {
    // Such a save (made by a variable write to a missing file) still loads into the cache.
    PutSave(1, Body({.normalVariable10 = 4}));
    EXPECT_TRUE(LoadIntoCache(1));

    ctx().appState.SceneRefreshPending = true;
    EXPECT_FALSE(LoadSaveFileForTest(1, true, false));
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(ctx().appState.GameState, -1);
    EXPECT_NE(ctx().appState.ErrorText.find("no map or Variant DB"), std::string::npos)
        << ctx().appState.ErrorText;
    EXPECT_TRUE(saveStream().buffer.empty());
}

TEST_F(GameModeLoadTest, MapEventsGoBeforeTheFileIsChecked) {
    ctx().gameMap.events.resize(3);
    ctx().variableStore.variableGroups[0][10] = 8;
    PutSave(2, Body({.normalVariable10 = 4}, "Another"));
    EXPECT_FALSE(LoadSaveFileForTest(2, true, false));
    EXPECT_TRUE(ctx().gameMap.events.empty());
    EXPECT_EQ(ctx().variableStore.variableGroups[0][10], 8) << "the rest waits for the check";
    EXPECT_FALSE(ctx().appState.SceneRefreshPending);
    EXPECT_EQ(shutdowns, 0);
}

} // namespace
