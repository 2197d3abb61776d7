// Single variables inside save files: reads through the cache, writes queued for the end of the
// frame, refused identifiers and slots, and the fresh game a write to a missing file makes.

#include "save/save_variables.h"
#include "save_fixture.h"

namespace {

namespace fs = std::filesystem;

// The identifier of normal variable 10, the one Body's normalVariable10 fills. 2000011 is the next
// variable.
constexpr VariableId Normal10 = 2000010;

int writes = 0;
// Installed as the free-space query, it counts each call, so writes tells how many save files were
// written. It gives no answer about space.
std::optional<uint64_t> CountingFreeSpace(const std::string&) {
    ++writes;
    return std::nullopt;
}

class SaveVariablesTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        writes = 0;
        SetFreeSpaceQuery(&CountingFreeSpace);
    }
};

// The first read puts the record in the manager's cache, so deleting the file does not change the
// second read.
TEST_F(SaveVariablesTest, ReadsComeFromTheFile) {
    PutSave(3, Body({.normalVariable10 = 42}));
    EXPECT_EQ(ReadSaveNumber(3, Normal10, "Save/SaveData"), 42);
    fs::remove(SlotPath(3));
    EXPECT_EQ(ReadSaveNumber(3, Normal10, "Save/SaveData"), 42) << "read once, then cached";
}

TEST_F(SaveVariablesTest, MissingFileReadsZeroAndLeavesNoFile) {
    EXPECT_EQ(ReadSaveNumber(4, Normal10, "Save/SaveData"), 0);
    EXPECT_EQ(ReadSaveText(4, 3000000, "Save/SaveData"), "");
    EXPECT_FALSE(fs::exists(SlotPath(4)));
}

// Slot -1 and identifiers 1100005 and 1600005 are refused before any record is opened, and no
// write is queued. The text read of slot -1 still gives a non-empty text.
TEST_F(SaveVariablesTest, RefusedSlotsAndIdentifiersTouchNoFile) {
    PutSave(1, Body({.normalVariable10 = 1}));
    EXPECT_EQ(ReadSaveNumber(-1, Normal10, "Save/SaveData"), 0);
    EXPECT_NE(ReadSaveText(-1, 3000000, "Save/SaveData"), "");
    EXPECT_EQ(ReadSaveNumber(1, 1100005, "Save/SaveData"), 0);
    EXPECT_EQ(ReadSaveNumber(1, 1600005, "Save/SaveData"), 0);
    WriteSaveText(1, 1600005, "x", "Save/SaveData");
    WriteSaveNumber(-1, Normal10, 3, "Save/SaveData");
    EXPECT_TRUE(Manager().records.empty()) << "nothing was opened";
    EXPECT_TRUE(Manager().pendingWrites.empty());
}

// The write creates an empty file at once and keeps the value in the cached record. Free space is
// queried only at FlushSaveWrites, which writes the whole save. Replacing the manager drops the
// cache, so the last read comes from disk.
TEST_F(SaveVariablesTest, WriteToAMissingFileMakesAWholeSaveAtTheFlush) {
    WriteSaveNumber(2, Normal10, 7, "Save/SaveData");
    EXPECT_TRUE(fs::exists(SlotPath(2))) << "probed as an empty file";
    EXPECT_EQ(ReadSaveNumber(2, Normal10, "Save/SaveData"), 7);
    EXPECT_EQ(writes, 0);

    FlushSaveWrites();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(Manager().pendingWrites.empty());
    EXPECT_GT(fs::file_size(SlotPath(2)), 20u);

    // A later run reads it from the disk.
    Manager() = SaveManager();
    EXPECT_EQ(ReadSaveNumber(2, Normal10, "Save/SaveData"), 7);
}

// Ten writes to slot 1 and one to slot 2 queue just two files, and the last value, 9, wins.
TEST_F(SaveVariablesTest, ManyWritesInAFrameWriteEachFileOnce) {
    for (int32_t i = 0; i < 10; ++i) {
        WriteSaveNumber(1, Normal10, i, "Save/SaveData");
    }
    WriteSaveText(2, 3000000, "t", "Save/SaveData");
    FlushSaveWrites();
    EXPECT_EQ(writes, 2);
    Manager() = SaveManager();
    EXPECT_EQ(ReadSaveNumber(1, Normal10, "Save/SaveData"), 9);
    EXPECT_EQ(ReadSaveText(2, 3000000, "Save/SaveData"), "t");
}

// Writing variable 11 of an existing save keeps variable 10 at 11 in the rewritten file.
TEST_F(SaveVariablesTest, WriteKeepsTheRestOfAnExistingSave) {
    PutSave(5, Body({.normalVariable10 = 11}));
    WriteSaveNumber(5, 2000011, 12, "Save/SaveData");
    FlushSaveWrites();
    Manager() = SaveManager();
    EXPECT_EQ(ReadSaveNumber(5, Normal10, "Save/SaveData"), 11);
    EXPECT_EQ(ReadSaveNumber(5, 2000011, "Save/SaveData"), 12);
}

// SaveGame copies the live variables into the cached record, so the later change to the store does
// not show. The record's variables point at the record's own state.
TEST_F(SaveVariablesTest, SavedGameCarriesTheLiveStateNotLaterChanges) {
    ctx().variableStore.variableGroups[0].assign(11, 0);
    ctx().variableStore.variableGroups[0][10] = 5;
    ASSERT_TRUE(SaveGame(6, "Save/SaveData"));
    ctx().variableStore.variableGroups[0][10] = 6;
    EXPECT_EQ(ReadSaveNumber(6, Normal10, "Save/SaveData"), 5);
    EXPECT_EQ(Manager().records.at(CacheNameOf(6)).variables.state,
              &Manager().records.at(CacheNameOf(6)).state);
}

// A folder in place of the file makes the write fail. The error text is set at the write and again
// at the flush, where it mentions end-of-frame, and the cached value still reads back.
TEST_F(SaveVariablesTest, UnwritableFileIsReportedAtTheWriteAndAtTheFlush) {
    fs::create_directories(SlotPath(7)); // a folder where the file should go
    WriteSaveNumber(7, Normal10, 3, "Save/SaveData");
    EXPECT_NE(ctx().appState.ErrorText, "");
    ctx().appState.ErrorText.clear();
    FlushSaveWrites();
    EXPECT_NE(ctx().appState.ErrorText.find("end-of-frame"), std::string::npos)
        << ctx().appState.ErrorText;
    EXPECT_EQ(ReadSaveNumber(7, Normal10, "Save/SaveData"), 3) << "the record keeps the value";
}

} // namespace
