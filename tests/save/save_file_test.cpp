// Save files on disk: the layout the writer makes, the checks of the loader with every way a file
// can be wrong, moving bad files aside, the cache flags and the failures of writing.

#include "catalog/catalog.h"
#include "data/upcalls.h"
#include "game/active_game_state.h"
#include "platform/os/close_request.h"
#include "process_reads.h"
#include "save/save_names.h"
#include "save/save_variables.h"
#include "save/save_writer.h"
#include "save_fixture.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <fstream>
#include <numeric>

namespace {

namespace fs = std::filesystem;

Bytes Descrambled(const Bytes& file) {
    Bytes body(file.begin() + 20, file.end());
    writer::ScrambleBytes(body, {file[0], file[3], file[9]});
    return body;
}

// The offset of the first byte in which the two differ, for the failure message.
size_t FirstDifference(const Bytes& a, const Bytes& b) {
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                               a.begin());
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(SaveTest, WrittenFileHasTheHeaderAndFramingOfTheFormat) {
    // The state of a started game, as a fresh record holds it.
    ConstructActiveGameState(ctx().activeGameState);
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    ctx().variableStore.variableGroups[0].resize(11);
    ctx().variableStore.variableGroups[0][10] = 77;
    ctx().randomGenerator.state = 1234;
    ctx().randomGenerator.seeded = true;
    ASSERT_TRUE(SaveGame(3, "Save/SaveData"));

    const Bytes file = ReadBytes(SlotPath(3));
    ASSERT_GT(file.size(), 20u);
    EXPECT_EQ(file[6], 0x55);
    EXPECT_EQ(file[8], 0);
    const Bytes body = Descrambled(file);
    EXPECT_EQ(file[2], static_cast<uint8_t>(std::accumulate(body.begin(), body.end(), 0u)));

    // Start marker, title ABC with its zero counted, version 142; the parts follow at once.
    Bytes expected{0x19, 0x04, 0x00, 'A', 'B', 'C', 0x00, 0x8E, 0x00};
    const Bytes parts = PartsOf(77);
    expected.insert(expected.end(), parts.begin(), parts.end());
    // No pictures, the database marker, no types, no replay, end marker; nothing after it.
    const Bytes tail{0x00, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(body, expected) << "first difference at body offset "
                              << FirstDifference(body, expected);
}

TEST_F(SaveTest, MeasuredLengthIsTheWrittenLength) {
    SaveRecord& record = SaveRecordFor("x");
    record.variables.stringVariables = {"a", std::string(500, 'b')};
    SaveStream stream;
    stream.BeginMeasuring();
    WriteSaveBody(stream, record);
    const int32_t measured = stream.position;
    stream.BeginWriting(measured);
    WriteSaveBody(stream, record);
    EXPECT_EQ(stream.position, measured);
    EXPECT_FALSE(stream.overflowed);
}

TEST_F(SaveTest, SavedFileLoadsBackIntoTheCache) {
    ctx().variableStore.variableGroups[0].resize(11);
    ctx().variableStore.variableGroups[0][10] = 31;
    ASSERT_TRUE(SaveGame(2, "Save/SaveData"));
    EXPECT_EQ(ctx().activeGameState.LastSaveSlot, 2);
    ClearSaveCache();

    ASSERT_TRUE(LoadIntoCache(2));
    const SaveRecord& record = Manager().records.at(CacheNameOf(2));
    EXPECT_EQ(record.variables.variableGroups[0][10], 31);
    EXPECT_EQ(record.state.SavePresent, 1);
    EXPECT_EQ(record.variables.state, &record.state);
    EXPECT_TRUE(Manager().loaded.at(CacheNameOf(2)));
}

TEST_F(SaveTest, GoodFixturesLoad) {
    struct Case {
        const char* name;
        Bytes body;
        writer::SaveFileOptions options;
    };
    writer::SaveFileOptions plain;
    plain.seeds = {0, 0, 0};
    plain.checkByte = 0x99; // never checked without seeds
    const Case cases[] = {
        {"scrambled", Body({.normalVariable10 = 5}), {}},
        {"plain, no sum check", Body({.normalVariable10 = 5}), plain},
        {"199 bytes after the end marker", Body({.normalVariable10 = 5, .trailingBytes = 199}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSaveCache();
        PutSave(4, c.body, c.options);
        ASSERT_TRUE(LoadIntoCache(4));
        EXPECT_EQ(Manager().records.at(CacheNameOf(4)).variables.variableGroups.at(0).at(10), 5);
        EXPECT_TRUE(fs::exists(SlotPath(4)));
    }
}

TEST_F(SaveTest, HeaderCheckPassesThisGamesVersionsUpTo142) {
    struct Case {
        int16_t version;
        bool passes;
    };
    for (const Case c : {Case{142, true}, Case{1, true}, Case{static_cast<int16_t>(0x8000), true},
                         Case{143, false}}) {
        SCOPED_TRACE(c.version);
        ctx().appState.ErrorText.clear();
        writer::WriteFileBytes(SlotPath(1), Bytes{1});
        saveStream().BeginReading(writer::SaveBodyHead(SaveTestTitle, c.version));
        saveStream().position = 1; // after the start marker
        EXPECT_EQ(CheckSaveHeader(SlotPath(1).string()), c.passes);
        EXPECT_EQ(saveStream().formatVersion, c.version);
        EXPECT_EQ(fs::exists(SlotPath(1)), c.passes);
        EXPECT_EQ(ctx().appState.ErrorText.empty(), c.passes);
        std::error_code ignored;
        fs::remove(SlotPath(1).string() + ".anotherGame", ignored);
        saveStream().Release();
    }
}

struct BadFile {
    const char* name;
    Bytes file;
    // Where the file went: "" stays, else the suffix it gets.
    const char* movedTo;
    // Text the report holds; null: nothing reported.
    const char* reported;
    bool underrun;
};

TEST_F(SaveTest, BadFilesAreRefusedMovedAsideAndReported) {
    auto file = [](const Bytes& body, writer::SaveFileOptions options = {}) {
        return writer::WriteSaveFileBytes(body, options);
    };
    Bytes badStart = Body({});
    badStart[0] = 0x18;
    // The picture count, before the Variable database's marker and type count, the replay flag
    // and the end marker, at -1: the parts after it would read on as if the list were empty.
    Bytes negativePictures = Body({});
    const size_t pictureCount = negativePictures.size() - 9;
    negativePictures[pictureCount] = 0xFF;
    negativePictures[pictureCount + 1] = 0xFF;
    const BadFile cases[] = {
        // Ends before its start marker, down to nothing: no save, kept under its name, silent.
        {"shorter than 21 bytes", Bytes(20, 0), "", nullptr, true},
        {"empty", Bytes{}, "", nullptr, true},
        {"start marker", file(badStart), ".broken", "Save data is corrupted", false},
        {"ends after the replay flag", file(Body({.withEndMarker = false})), "", nullptr, true},
        {"end marker", file(Body({.endMarker = 0x18})), ".broken", "Save data is corrupted", false},
        {"200 bytes after the end marker", file(Body({.trailingBytes = 200})), ".broken",
         "Save data is corrupted", false},
        {"runs out inside the replay", file(Body({.replayCut = true})), ".broken",
         "Save data is corrupted", true},
        {"picture count negative", file(negativePictures), ".broken", "Save data is corrupted",
         false},
        {"title differs in letter case", file(Body({}, "abc")), ".anotherGame",
         "different game [abc]", false},
        {"version 143", file(Body({}, SaveTestTitle, 143)), ".anotherGame", "new executable file",
         false},
        {"title length negative", file(Bytes{0x19, 0x00, 0x80, 0x41}), "", nullptr, true},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSaveCache();
        ctx().appState.ErrorText.clear();
        writer::WriteFileBytes(SlotPath(5), c.file);
        const fs::path movedPath = SlotPath(5).string() + c.movedTo;
        std::error_code ignored;

        EXPECT_FALSE(LoadIntoCache(5));
        EXPECT_EQ(saveStream().underrun, c.underrun);
        EXPECT_TRUE(saveStream().buffer.empty()) << "the block is released";
        EXPECT_FALSE(Manager().loaded[CacheNameOf(5)]);
        if (std::string(c.movedTo).empty()) {
            EXPECT_TRUE(fs::exists(SlotPath(5)));
        } else {
            EXPECT_FALSE(fs::exists(SlotPath(5)));
            EXPECT_EQ(ReadBytes(movedPath), c.file);
            EXPECT_TRUE(Contains(ctx().appState.ErrorText, movedPath.string()) ||
                        std::string(c.movedTo) == ".broken");
        }
        if (c.reported == nullptr) {
            EXPECT_EQ(ctx().appState.ErrorText, "");
        } else {
            EXPECT_TRUE(Contains(ctx().appState.ErrorText, c.reported)) << ctx().appState.ErrorText;
        }
        fs::remove(movedPath, ignored);
        fs::remove(SlotPath(5), ignored);
    }
}

// Four bytes lost at the end of the map part, its reserved-value count: the first bytes of the
// state part (of a game played 32768 seconds: 00 80 00 00 after its two reserved bytes) read as a
// negative count, which the map part refuses. No part after it is read: the state part, read from
// there, would set the saved language at once, as every read of a save into the cache does.
TEST_F(SaveTest, NoPartIsReadAfterOneThatRefusesACount) {
    ActiveGameState played;
    ConstructActiveGameState(played);
    played.time.PlayTimeSeconds = 0x8000;
    played.StoredLanguage = 0;
    const Bytes state = WrittenBytes([&](SaveStream& s) { WriteActiveGameStateToSave(s, played); });
    const Bytes whole = Body({});
    const size_t mapStart = writer::SaveBodyHead(SaveTestTitle, 142).size();
    const size_t mapEnd = mapStart + FreshMapPart().bytes.size();
    const size_t stateEnd = mapEnd + FreshStatePart().bytes.size();
    const auto bodyWith = [&](size_t mapBytes) {
        Bytes body(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(mapBytes));
        body.insert(body.end(), state.begin(), state.end());
        body.insert(body.end(), whole.begin() + static_cast<std::ptrdiff_t>(stateEnd), whole.end());
        return body;
    };
    const int32_t languageBefore = UiLanguage;

    UiLanguage = 1;
    PutSave(3, bodyWith(mapEnd - 4));
    EXPECT_FALSE(LoadIntoCache(3));
    EXPECT_TRUE(fs::exists(SlotPath(3).string() + ".broken"));
    EXPECT_EQ(UiLanguage, 1);

    // The same state after a whole map part is read, and takes the saved language.
    PutSave(3, bodyWith(mapEnd));
    EXPECT_TRUE(LoadIntoCache(3)) << ctx().appState.ErrorText;
    EXPECT_EQ(UiLanguage, 0);
    UiLanguage = languageBefore;
}

TEST_F(SaveTest, MovingAsideNeverOverwritesAnEarlierFile) {
    for (const char* suffix : {".broken", ".brokenx"}) {
        writer::WriteFileBytes(SlotPath(6).string() + suffix, Bytes{1, 2, 3});
    }
    Bytes body = Body({});
    body[0] = 0;
    const Bytes bad = writer::WriteSaveFileBytes(body, {});
    writer::WriteFileBytes(SlotPath(6), bad);
    EXPECT_FALSE(LoadIntoCache(6));
    EXPECT_EQ(ReadBytes(SlotPath(6).string() + ".broken"), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(SlotPath(6).string() + ".brokenx"), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(SlotPath(6).string() + ".brokenxx"), bad);

    writer::WriteFileBytes(SlotPath(7).string() + ".anotherGame", Bytes{9});
    writer::WriteFileBytes(SlotPath(7), writer::WriteSaveFileBytes(Body({}, "Other"), {}));
    EXPECT_FALSE(LoadIntoCache(7));
    EXPECT_EQ(ReadBytes(SlotPath(7).string() + ".anotherGame"), (Bytes{9}));
    EXPECT_TRUE(fs::exists(SlotPath(7).string() + ".anotherGamex"));
    EXPECT_TRUE(Contains(ctx().appState.ErrorText, SlotPath(7).string() + ".anotherGamex"));
}

TEST_F(SaveTest, FailedReReadReplacesTheRecordAndKeepsItLoaded) {
    PutSave(8, Body({.normalVariable10 = 3}));
    ASSERT_TRUE(LoadIntoCache(8));
    Bytes broken = Body({.normalVariable10 = 3});
    broken[0] = 0;
    PutSave(8, broken);
    EXPECT_FALSE(LoadSaveFileForTest(8, false, true)) << "replay mode reads the disk again";
    const SaveRecord& record = Manager().records.at(CacheNameOf(8));
    const auto& normal = record.variables.variableGroups.at(0);
    EXPECT_TRUE(normal.size() <= 10 || normal[10] == 0) << "the damaged file's record is new";
    EXPECT_TRUE(Manager().loaded.at(CacheNameOf(8)));
    EXPECT_FALSE(ctx().ReplayPlaying);
}

TEST_F(SaveTest, ReplayModeSendsTheGameToTheTitleWithTheSavedReplay) {
    // Two entries: code 1 with a byte value, code 250 with a 32-bit value.
    const Bytes replay{1, 2, 0, 0, 0, 1, 9, 250, 77, 0, 0, 0};
    PutSave(12, Body({.normalVariable10 = 6, .replay = replay}));
    ctx().variableStore.variableGroups[0][10] = 3;
    ASSERT_TRUE(LoadSaveFileForTest(12, false, true));
    EXPECT_EQ(ctx().appState.GameState, 0);
    EXPECT_TRUE(ctx().ReplayPlaying);
    EXPECT_EQ(ctx().inputReplay.codes, (std::vector<uint8_t>{1, 250}));
    EXPECT_EQ(ctx().inputReplay.values, (std::vector<int32_t>{9, 77}));
    EXPECT_EQ(ctx().variableStore.variableGroups[0][10], 3) << "the live game stays";
    EXPECT_EQ(Manager().records.at(CacheNameOf(12)).variables.variableGroups[0][10], 6);

    // A file without a replay plays the one its record held.
    ctx().ReplayPlaying = false;
    PutSave(12, Body({}));
    ASSERT_TRUE(LoadSaveFileForTest(12, false, true));
    EXPECT_EQ(ctx().inputReplay.codes, (std::vector<uint8_t>{1, 250}));
}

TEST_F(SaveTest, CacheModeAnswersFromItsFlagsWithoutTheDisk) {
    PutSave(9, Body({.normalVariable10 = 1}));
    ASSERT_TRUE(LoadIntoCache(9));
    fs::remove(SlotPath(9));
    EXPECT_TRUE(LoadIntoCache(9)) << "loaded: no second look";
    EXPECT_FALSE(LoadSaveFileForTest(9, false, true)) << "replay mode looks again";

    EXPECT_FALSE(LoadIntoCache(10));
    EXPECT_TRUE(Manager().missing.at(CacheNameOf(10)));
    PutSave(10, Body({}));
    EXPECT_FALSE(LoadIntoCache(10)) << "missing: no second look";
}

TEST_F(SaveTest, NamesDifferingInCaseShareOneRecordAndOneFile) {
    ASSERT_TRUE(SaveGame(0, "Save/MyFile.sav"));
    ASSERT_TRUE(SaveGame(0, "save/myfile.sav"));
    EXPECT_EQ(Manager().records.size(), 1u);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path() / "Save")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(SaveTest, RefusedNamesSaveNothing) {
    for (const char* name : {"../up.sav", "D:/x.sav", "a:b.sav"}) {
        EXPECT_FALSE(SaveGame(0, name)) << name;
    }
    EXPECT_TRUE(Manager().records.empty());
    EXPECT_EQ(ctx().appState.ErrorText, "") << "reported only in test play";
    ctx().shell.TestPlayMode = true;
    EXPECT_FALSE(SaveGame(0, "../up.sav"));
    EXPECT_NE(ctx().appState.ErrorText, "");
}

TEST_F(SaveTest, SavingDuringAReplayDoesNothing) {
    ctx().ReplayPlaying = true;
    EXPECT_TRUE(SaveGame(1, "Save/SaveData"));
    EXPECT_TRUE(Manager().records.empty());
    EXPECT_FALSE(fs::exists(SlotPath(1)));
    EXPECT_EQ(ctx().activeGameState.LastSaveSlot, -1);
}

std::optional<uint64_t> freeSpace;
std::optional<uint64_t> FakeFreeSpace(const std::string&) {
    return freeSpace;
}

TEST_F(SaveTest, LackOfRoomIsReportedAndTheOldSaveStays) {
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    const Bytes old = ReadBytes(SlotPath(1));
    ctx().variableStore.variableGroups[0].assign(5, 1);
    ASSERT_TRUE(SaveGame(2, "Save/SaveData")); // the new content's length, on another slot
    const auto length = static_cast<int64_t>(ReadBytes(SlotPath(2)).size());
    ASSERT_NE(static_cast<size_t>(length), old.size());

    SetFreeSpaceQuery(&FakeFreeSpace);
    freeSpace = static_cast<uint64_t>(length - 201);
    EXPECT_FALSE(SaveGame(1, "Save/SaveData"));
    EXPECT_EQ(ReadBytes(SlotPath(1)), old);
    EXPECT_TRUE(Contains(ctx().appState.ErrorText, "Not enough hard")) << ctx().appState.ErrorText;
    EXPECT_EQ(ctx().activeGameState.LastSaveSlot, 1) << "set before the write";
    EXPECT_EQ(Manager().records.at(CacheNameOf(1)).state.SavePresent, 1);

    freeSpace = static_cast<uint64_t>(length - 200);
    EXPECT_TRUE(SaveGame(1, "Save/SaveData"));
    EXPECT_EQ(static_cast<int64_t>(ReadBytes(SlotPath(1)).size()), length);
}

TEST_F(SaveTest, AFailedWriteLeavesNoFoldersMadeForIt) {
    fs::create_directories(folder.Path() / "Kept");
    // No room: the save fails after the folders for it were made.
    SetFreeSpaceQuery(&FakeFreeSpace);
    freeSpace = 0;
    EXPECT_FALSE(SaveGame(1, "Kept/Made/Inner/SaveData"));
    EXPECT_TRUE(Contains(ctx().appState.ErrorText, "Not enough hard")) << ctx().appState.ErrorText;
    EXPECT_FALSE(fs::exists(folder.Path() / "Kept" / "Made"));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "Kept")) << "it was there before";

    // A name longer than the system takes: the empty file that a save variable's write probes
    // with cannot be made.
    std::string tooDeep;
    while (tooDeep.size() < 4200) {
        tooDeep += "level0123/";
    }
    ctx().appState.ErrorText.clear();
    WriteSaveNumber(1, 2000010, 3, tooDeep + "SaveData");
    EXPECT_NE(ctx().appState.ErrorText, "") << "the probe failed";
    EXPECT_FALSE(fs::exists(folder.Path() / "level0123"));
}

TEST_F(SaveTest, UnwritableFileIsReportedWithItsNameAndClearsThePendingMark) {
    fs::create_directories(SlotPath(1)); // a folder where the file should go
    Manager().pendingWrites[SlotPath(1).string()] = 1;
    EXPECT_FALSE(SaveGame(1, "Save/SaveData"));
    // The report names the file (below the game folder).
    EXPECT_TRUE(Contains(ctx().appState.ErrorText, "Save/SaveData01.sav"))
        << ctx().appState.ErrorText;
    EXPECT_EQ(Manager().pendingWrites.at(SlotPath(1).string()), 0);
    EXPECT_FALSE(Manager().loaded[CacheNameOf(1)]);

    ctx().appState.ErrorText.clear();
    EXPECT_FALSE(WriteSaveFile(NoSaveReport, SlotPath(1).string()));
    EXPECT_EQ(ctx().appState.ErrorText, "");
}

TEST_F(SaveTest, FailedSumCheckEndsTheRun) {
    writer::SaveFileOptions options;
    options.checkByte = 0x42;
    PutSave(11, Body({}), options);
    EXPECT_EXIT(LoadIntoCache(11), ::testing::ExitedWithCode(1), "");
}

// A file far larger than any save is refused as damaged before it is read, in every mode: the game
// neither waits for it nor holds it in memory, and it is moved aside, so no later read meets it.
TEST_F(SaveTest, AFileFarLargerThanAnySaveIsRefusedWithoutBeingRead) {
    for (const int64_t size : {MostSaveFileBytes + 1, int64_t{3} << 30}) {
        for (const bool game : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size << (game ? " in game mode" : ""));
            ctx().appState.ErrorText.clear();
            writer::WriteFileBytes(SlotPath(13), Bytes{});
            fs::resize_file(SlotPath(13), static_cast<uintmax_t>(size)); // sparse
            const fs::path moved = SlotPath(13).string() + ".broken";
            const int64_t before = BytesReadByProcess();
            EXPECT_FALSE(LoadSaveFileForTest(13, game, false));
            EXPECT_LT(BytesReadByProcess() - before, int64_t{1} << 20);
            EXPECT_FALSE(fs::exists(SlotPath(13)));
            EXPECT_TRUE(fs::exists(moved) && fs::file_size(moved) == static_cast<uintmax_t>(size));
            EXPECT_TRUE(Contains(ctx().appState.ErrorText, "Save data is corrupted"))
                << ctx().appState.ErrorText;
            std::error_code ignored;
            fs::remove(moved, ignored);
        }
    }
}

// The game's close leaves by ending the process; here it leaves by an exception.
struct GameClosed {};
[[noreturn]] void CloseByException() {
    throw GameClosed{};
}

// A close requested while a large save is read ends the game there, as a close during a data
// file does, rather than after the whole file.
TEST_F(SaveTest, ACloseRequestStopsTheReadOfALargeSave) {
    PutSave(12, Body({}), {});
    fs::resize_file(SlotPath(12), 64u << 20); // sparse: no room taken on the disk
    DataUpcalls upcalls;
    upcalls.closeGame = &CloseByException;
    InstallDataUpcalls(upcalls);
    platform::RequestClose();
    const int64_t before = BytesReadByProcess();
    EXPECT_THROW(LoadIntoCache(12), GameClosed);
    EXPECT_LT(BytesReadByProcess() - before, int64_t{4} << 20);
    platform::ClearCloseRequest();
    ResetContext();
}

} // namespace
