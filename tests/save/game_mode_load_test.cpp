// Loading a save into the live game: a file that fails its checks changes nothing of it, the save
// that holds no Variable database ends the game, and loads that the game's own events make.

#include "app/loaded_game_scene.h"
#include "catalog/catalog.h"
#include "commands/commands.h"
#include "data/data_file_reader.h"
#include "data/database_builders.h"
#include "data/database_files.h"
#include "data/message_box_records.h"
#include "game/active_game_state.h"
#include "interpreter/command_table.h"
#include "map/map_state.h"
#include "picture/picture_effects.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/screen_effects.h"
#include "picture/screen_transition.h"
#include "platform/input/scripted_input_device.h"
#include "platform/os/message_box.h"
#include "platform/renderer_fixture.h"
#include "save/save_writer.h"
#include "save/upcalls.h"
#include "save_fixture.h"
#include "shell/main_window.h"
#include "text/choice_window.h"
#include "text/message_window.h"
#include "writer/common_event_writer.h"
#include "writer/database_writer.h"
#include "writer/event_command_writer.h"
#include "writer/image_file_writer.h"
#include "writer/map_file_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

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
    using SaveTest::SaveTest;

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

// A file refused at its start leaves the running game whole: its map events and its variables.
TEST_F(GameModeLoadTest, AFileOfAnotherGameLeavesTheMapEvents) {
    ctx().gameMap.events.resize(3);
    ctx().variableStore.variableGroups[0][10] = 8;
    PutSave(2, Body({.normalVariable10 = 4}, "Another"));
    EXPECT_FALSE(LoadSaveFileForTest(2, true, false));
    EXPECT_EQ(ctx().gameMap.events.size(), 3u);
    EXPECT_EQ(ctx().variableStore.variableGroups[0][10], 8);
    EXPECT_FALSE(ctx().appState.SceneRefreshPending);
    EXPECT_EQ(shutdowns, 0);
}

// The map events and parallel common events that a load replaces go with their running contexts
// taken down, so the windows let go of a context that waited in them before it is gone.
TEST_F(GameModeLoadTest, MapEventContextsAreTakenDownBeforeTheyGo) {
    ctx().VariableDatabase = DatabaseWith(1, 0, 1);
    ASSERT_TRUE(SaveGame(2, "Save/SaveData"));
    ctx().gameMap.events.resize(1);
    EventInterpreter& eventContext = ctx().gameMap.events[0].parallelInterpreters.emplace_back();
    ParallelCommonEntry& entry = ctx().gameMap.parallelCommonEvents.emplace_back();
    EventInterpreter& commonContext = entry.contexts.emplace_back();
    ctx().messages.message.MessageWaiter = &eventContext;
    ctx().messages.choices.ChoiceWaiter = &commonContext;
    EXPECT_TRUE(LoadSaveFileForTest(2, true, false)) << ctx().appState.ErrorText;
    EXPECT_TRUE(ctx().gameMap.events.empty());
    EXPECT_TRUE(ctx().gameMap.parallelCommonEvents.empty());
    EXPECT_EQ(ctx().messages.message.MessageWaiter, nullptr);
    EXPECT_EQ(ctx().messages.choices.ChoiceWaiter, nullptr);
}

// In test play a load reads the common events again: a file of a wrong version or end byte is
// named damaged, as the reset pass names it, and the load goes on as after a missing file.
TEST_F(GameModeLoadTest, InTestPlayCommonEventsOfAWrongVersionOrEndByteAreNamedAndTheLoadGoesOn) {
    ctx().VariableDatabase = DatabaseWith(1, 0, 1);
    ctx().variableStore.variableGroups[0][10] = 6;
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    ctx().shell.TestPlayMode = true;
    // The boxes about common events (the fixture's game has no map files, which the load says).
    std::vector<std::string> boxes;
    platform::SetMessageBoxRecorder([&](const std::string& caption, const std::string& text) {
        if (text.find("ommon event") != std::string::npos) {
            boxes.push_back(caption + "|" + text);
        }
    });
    const std::string damaged = DamagedCommonEventsBox("Data/BasicData/CommonEvent.dat");
    ASSERT_NE(damaged.find("ommon event"), std::string::npos);
    const std::pair<uint8_t, uint8_t> spoilt[] = {{0x8E, 0x90}, {0xC9, 0x00}};
    for (const auto& [version, endByte] : spoilt) {
        SCOPED_TRACE(::testing::Message() << int{version} << " " << int{endByte});
        writer::CommonEventFileContents events;
        events.events.resize(2);
        events.version = version;
        events.endByte = endByte;
        writer::WriteFileBytes(folder.Path() / "Data" / "BasicData" / "CommonEvent.dat",
                               writer::WriteCommonEventFile(events));
        boxes.clear();
        ctx().variableStore.variableGroups[0][10] = 0;
        EXPECT_TRUE(LoadSaveFileForTest(1, true, false)) << ctx().appState.ErrorText;
        EXPECT_EQ(boxes, std::vector<std::string>{damaged});
        EXPECT_EQ(ctx().variableStore.variableGroups[0][10], 6);
        EXPECT_EQ(shutdowns, 0);
    }
    platform::SetMessageBoxRecorder({});
}

// A game that saves and loads from its own events. Common event 0 starts by itself: it saves to
// slot 1, then (directly or through common event 1, which it calls) shows choices whose texts are
// all empty and loads slot 1. The load ends the frame; the scene refresh then closes both windows.
class LoadFromEventsTest : public GameModeLoadTest {
protected:
    using GameModeLoadTest::GameModeLoadTest;

    static constexpr uint8_t kAutorunAlways = 0x11; // autorun while normal variable 0 >= 0
    static constexpr int32_t kSaveLoad = 220;
    static constexpr int32_t kCall = 210;
    static constexpr int32_t kChoices = 102;
    static constexpr int32_t kVariableOperation = 121;

    static EventCommand Command(std::vector<int32_t> arguments, int8_t indent = 0,
                                std::vector<std::string> texts = {}) {
        return writer::Command(std::move(arguments), indent, std::move(texts));
    }
    static std::vector<EventCommand> Ended(std::vector<EventCommand> list) {
        list.push_back(Command({EndOfCommands}));
        return list;
    }
    static EventCommand EmptyChoices() { return Command({kChoices, 2 | (3 << 4)}, 0, {"", ""}); }

    void SetUp() override {
        GameModeLoadTest::SetUp();
        RegisterSubsystemCommands();
        ctx().shell.DataRoot = folder.WithSlash() + "Data/";
        ctx().VariableDatabase = DatabaseWith(1, 0, 1);
        WriteStartMap();
        ctx().messageWindow = &message;
        ctx().choiceWindow = &choice;
    }
    void TearDown() override {
        ctx().messageWindow = nullptr;
        ctx().choiceWindow = nullptr;
        GameModeLoadTest::TearDown();
    }

    // Map 0, which the game shows and the loaded game loads again: an empty 20 x 15 map, named
    // in the System database's map list (file name; music and sound kept as they play; no loop).
    void WriteStartMap() {
        const std::filesystem::path data = folder.Path() / "Data";
        writer::MapFileContents map;
        map.map.header.width = 20;
        map.map.header.height = 15;
        AllocateMapLayers(map.map);
        writer::WriteFileBytes(data / "MapData" / "Start.mps", writer::WriteMapFile(map));
        Database system = DatabaseWith(24, 14, 20);
        Database mapList;
        AddType(mapList, {2, 1, 1, 1}, 1);
        SetRecord(mapList, 0, 0, {-2, -2, 0}, {"MapData/Start.mps"});
        system.types[0] = mapList.types[0];
        system.definitions[0] = mapList.definitions[0];
        writer::WriteDatabaseFiles(data, SystemDatabaseStem, system);
        ctx().gameMap.CurrentMapId = 0;
    }

    void StartGame(std::vector<EventCommand> first, std::vector<EventCommand> second) {
        StartGameWith({std::move(first), std::move(second)}, kAutorunAlways);
    }
    // Common event 0 starts by itself with the given trigger; the others wait to be called.
    void StartGameWith(std::vector<std::vector<EventCommand>> lists, uint8_t firstTrigger) {
        ctx().commonEventList = CommonEventList(lists.size());
        for (size_t i = 0; i < lists.size(); ++i) {
            ctx().commonEventList[i].id = static_cast<int32_t>(i);
            ctx().commonEventList[i].commands = Ended(std::move(lists[i]));
        }
        ctx().commonEventList[0].trigger = firstTrigger;
        SetupEventInterpreter(0, true, ctx().MainInterpreter);
    }

    // The main context's turn in the frame.
    static void RunMainContext() {
        ctx().interpreterRun.CommandCount = 0;
        RunEventInterpreter(ctx().MainInterpreter);
    }

    MessageWindow message;
    ChoiceWindow choice;
};

// The choices named their context as the waiter: once the load has taken the old game's main
// context down, the windows' close must neither write into a called event that is gone nor hand a
// choice to the loaded game's main context.
TEST_F(LoadFromEventsTest, ALoadLeavesNoContextOfTheOldGameNamedInTheWindows) {
    const struct {
        const char* what;
        std::vector<EventCommand> first;
        std::vector<EventCommand> second;
    } cases[] = {
        {"from the main context",
         {Command({kSaveLoad, 0, 1}), EmptyChoices(), Command({kSaveLoad, 1, 1})},
         {}},
        {"from a called event",
         {Command({kSaveLoad, 0, 1}), Command({kCall, 500001, 0})},
         {EmptyChoices(), Command({kSaveLoad, 1, 1})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartGame(c.first, c.second);
        RunMainContext();
        ASSERT_TRUE(ctx().interpreterRun.GameLoadedThisFrame) << ctx().appState.ErrorText;
        ASSERT_EQ(ctx().appState.GameState, 1);
        EXPECT_EQ(ctx().messages.message.MessageWaiter, nullptr);
        EXPECT_EQ(ctx().messages.choices.ChoiceWaiter, nullptr);
        EXPECT_EQ(ctx().messages.choices.ChoiceResultIndent, -1);
        // What the scene refresh does first.
        CloseChoiceWindow();
        CloseMessageWindow();
        EXPECT_EQ(ctx().MainInterpreter.BranchStates[0], 0);
        ctx().interpreterRun.GameLoadedThisFrame = false;
        ctx().appState.SceneRefreshPending = false;
    }
}

// A load that comes between frames (as the test aids' load does) while an event called by the
// main context waits for its message: the old game's contexts let go of the windows as they go.
TEST_F(LoadFromEventsTest, ALoadBetweenFramesClosesTheWindowsOfTheOldMainContext) {
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    EventInterpreter& called = ctx().MainInterpreter.Children.emplace_back();
    called.WindowWait = true;
    ctx().messages.message.MessageText = "hello";
    ctx().messages.message.MessageSource = 1;
    ctx().messages.message.MessageWaiter = &called;
    ctx().messages.choices.ChoiceText = "yes\nno\n";
    ctx().messages.choices.ChoiceResultIndent = 0;
    ctx().messages.choices.ChoiceWaiter = &called;
    ASSERT_TRUE(LoadSaveFileForTest(1, true, false)) << ctx().appState.ErrorText;
    ASSERT_EQ(ctx().appState.GameState, 1);
    EXPECT_TRUE(ctx().MainInterpreter.Children.empty());
    EXPECT_TRUE(ctx().messages.message.MessageText.empty());
    EXPECT_TRUE(ctx().messages.choices.ChoiceText.empty());
    EXPECT_EQ(ctx().messages.message.MessageWaiter, nullptr);
    EXPECT_EQ(ctx().messages.choices.ChoiceWaiter, nullptr);
}

// A command before the load read a missing database cell: the run loop's report of it must not
// read the called event that the load took down. No report shows until the scene is rebuilt.
TEST_F(LoadFromEventsTest, AMissingDatabaseReadBeforeALoadInACalledEventIsDropped) {
    constexpr VariableId kMissingUserCell = 1005000000; // type 5 of a User database of one type
    StartGame({Command({kSaveLoad, 0, 1}), Command({kCall, 500001, 0})},
              {Command({kVariableOperation, 2000000, kMissingUserCell, 0, 0}),
               Command({kSaveLoad, 1, 1})});
    RunMainContext();
    ASSERT_TRUE(ctx().interpreterRun.GameLoadedThisFrame) << ctx().appState.ErrorText;
    ASSERT_EQ(ctx().appState.GameState, 1);
    EXPECT_EQ(ctx().DatabaseReadErrorFlag, 0);
}

// A called event shows a message and then choices whose texts are all empty: the message stays
// up with the called event as its waiter. The load that follows must take that context down with
// the game it leaves, so that the message's close reaches no freed context.
TEST_F(LoadFromEventsTest, ALoadTakesDownTheCalledEventThatAMessageWaitsFor) {
    constexpr int32_t kMessage = 101;
    StartGame({Command({kSaveLoad, 0, 1}), Command({kCall, 500001, 0})},
              {Command({kMessage}, 0, {"hello"}), EmptyChoices(), Command({kSaveLoad, 1, 1})});
    RunMainContext();
    ASSERT_TRUE(ctx().interpreterRun.GameLoadedThisFrame) << ctx().appState.ErrorText;
    EXPECT_EQ(ctx().messages.message.MessageWaiter, nullptr);
    // What the scene refresh does.
    CloseChoiceWindow();
    CloseMessageWindow();
    EXPECT_TRUE(ctx().messages.message.MessageText.empty());
}

// What a file that fails its checks must not do, a file that loads does: read into the save cache
// or into the running game, its full-screen capture ends at once and asks for its image to go.
TEST_F(LoadFromEventsTest, ALoadedCaptureAsksForItsImageToGoFromTheCacheAndTheRunningGame) {
    Picture& capture = ctx().pictureList.pictures.emplace_back();
    capture.number = 4;
    capture.fileName = "<SCREENSHOT>";
    capture.captureKind = 2;
    RebuildPictureIndex(ctx().pictureList);
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    const struct {
        const char* what;
        bool intoGame;
    } loads[] = {{"into the save cache", false}, {"into the running game", true}};
    for (const auto& load : loads) {
        SCOPED_TRACE(load.what);
        ctx().pictureReleaseRequests = {};
        // The save left the file's record loaded; the cache reads the file only once it is gone.
        ClearSaveCache();
        ASSERT_TRUE(LoadSaveFileForTest(1, load.intoGame, false)) << ctx().appState.ErrorText;
        EXPECT_EQ(ctx().pictureReleaseRequests.requested,
                  (std::map<std::string, int32_t>{{"<SCREENSHOT>", 1}}));
        EXPECT_EQ(ctx().pictureReleaseRequests.requester,
                  (std::map<std::string, int32_t>{{"<SCREENSHOT>", 4}}));
    }
}

// Saves of this game damaged after they were written, loaded by the game's own events from every
// kind of context. Each fails its checks before anything of the running game changes: the events
// go on as after a missing file, the map's events and parallel common events stay and run, and
// the file is moved aside with its report shown.
struct SaveDamage {
    const char* what;
    void (*apply)(Bytes& file); // null: the save of another game
    const char* movedTo;
    const char* report;
};
const SaveDamage kSaveDamages[] = {
    {"CutTo60Percent", [](Bytes& file) { file.resize(file.size() * 6 / 10); }, ".broken",
     "Save data is corrupted"},
    // The end marker is scrambled as the body is: one bit flipped turns 0x19 into 0x18.
    {"EndMarker0x18", [](Bytes& file) { file.back() ^= 0x01; }, ".broken",
     "Save data is corrupted"},
    {"250BytesAppended", [](Bytes& file) { file.insert(file.end(), 250, 0); }, ".broken",
     "Save data is corrupted"},
    {"AnotherGames", nullptr, ".anotherGame", "different game"},
};

enum class LoadPlace { MainContext, CalledEvent, TwoCallsDeep, MapEventPage };

class DamagedLoadFromEventsTest
    : public LoadFromEventsTest,
      public ::testing::WithParamInterface<std::tuple<size_t, LoadPlace>> {
protected:
    static constexpr uint8_t kAutorunWhileV0IsZero = 0x21;
    static constexpr uint8_t kParallelAlways = 0x03;
    static constexpr int32_t kAdd = 1 << 8;

    static EventCommand Set(int32_t variable, int32_t value) {
        return Command({kVariableOperation, 2000000 + variable, value, 0, 0});
    }
    static EventCommand Load() { return Command({kSaveLoad, 1, 1}); }
    static int32_t Variable(int32_t n) { return GetVariable(ctx().variableStore, 2000000 + n); }

    // Common event 0 starts by itself once; the load sits where the place says, followed by
    // "variable 5 = 9", and the caller goes on with "variable 6 = 8". Common event 2 runs in
    // parallel, adding 1 to variable 7.
    void StartGameLoadingFrom(LoadPlace place) {
        const EventCommand counter = Command({kVariableOperation, 2000007, 1, 0, kAdd});
        const std::vector<EventCommand> loads = {Load(), Set(5, 9)};
        const std::vector<EventCommand> callerGoesOn = {Set(6, 8), Set(0, 1)};
        auto calling = [&](int32_t callee) {
            std::vector<EventCommand> list = {Command({kCall, callee, 0})};
            list.insert(list.end(), callerGoesOn.begin(), callerGoesOn.end());
            return list;
        };
        switch (place) {
        case LoadPlace::MainContext:
            StartGameWith({{Load(), Set(5, 9), Set(6, 8), Set(0, 1)}, {}, {counter}},
                          kAutorunWhileV0IsZero);
            break;
        case LoadPlace::CalledEvent:
            StartGameWith({calling(500001), loads, {counter}}, kAutorunWhileV0IsZero);
            break;
        case LoadPlace::TwoCallsDeep:
            StartGameWith({calling(500001), {Command({kCall, 500003, 0})}, {counter}, loads},
                          kAutorunWhileV0IsZero);
            break;
        case LoadPlace::MapEventPage:
            StartGameWith({calling(0), {}, {counter}}, kAutorunWhileV0IsZero);
            break;
        }
        ctx().commonEventList[2].trigger = kParallelAlways;
    }

    // A game with variable 3 at 1, a full-screen capture shown and the mouse cursor hidden,
    // saved to slot 1; then the running game moves on: variable 3 is 77, the cursor shows, the map
    // holds two events, and common event 2 runs in parallel.
    void SaveThenPlayOn(LoadPlace place) {
        SetVariable(ctx().variableStore, 2000003, 1);
        Picture& capture = ctx().pictureList.pictures.emplace_back();
        capture.number = 4;
        capture.fileName = "<SCREENSHOT>";
        capture.captureKind = 2;
        RebuildPictureIndex(ctx().pictureList);
        ctx().activeGameState.Input.MouseCursorShown = 0;
        ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
        SetVariable(ctx().variableStore, 2000003, 77);
        ctx().activeGameState.Input.MouseCursorShown = 1;
        cursor.cursorShown = true;
        ctx().inputDevice = &cursor;
        ctx().gameMap.events.resize(2);
        ctx().gameMap.events[1].characterId = 1;
        ctx().gameMap.parallelCommonEvents.emplace_back().commonEventId = 2;
        RefreshParallelCommonEvent(ctx().gameMap.parallelCommonEvents.back());
        if (place == LoadPlace::MapEventPage) {
            // Map event 0's page 0 holds the load.
            MapEventData data;
            data.id = 0;
            data.pages = {EventPage()};
            data.pages[0].commands = Ended({Load(), Set(5, 9)});
            ctx().gameMap.data.events = {data};
            ctx().gameMap.events[0].definition = data;
        }
    }

    void TearDown() override {
        ctx().inputDevice = nullptr;
        LoadFromEventsTest::TearDown();
    }

    platform::ScriptedInputDevice cursor;
};

TEST_P(DamagedLoadFromEventsTest, AFileThatFailsItsChecksChangesNothingOfTheRunningGame) {
    const SaveDamage& damage = kSaveDamages[std::get<0>(GetParam())];
    const LoadPlace place = std::get<1>(GetParam());
    StartGameLoadingFrom(place);
    if (damage.apply == nullptr) {
        ctx().basicSettings.texts[0] = "Another";
    }
    SaveThenPlayOn(place);
    ctx().basicSettings.texts[0] = SaveTestTitle;
    if (damage.apply != nullptr) {
        Bytes file = ReadBytes(SlotPath(1));
        damage.apply(file);
        writer::WriteFileBytes(SlotPath(1), file);
    }

    RunMainContext();
    RunParallelCommonEvent(ctx().gameMap.parallelCommonEvents.at(0));

    EXPECT_EQ(Variable(5), 9) << "the event goes on after the load";
    EXPECT_EQ(Variable(6), 8);
    EXPECT_EQ(Variable(3), 77) << "the running game stays";
    EXPECT_EQ(Variable(7), 1) << "the parallel common event runs on";
    EXPECT_EQ(ctx().gameMap.events.size(), 2u);
    EXPECT_TRUE(ctx().pictureReleaseRequests.requested.empty()) << "the saved capture's image";
    EXPECT_TRUE(cursor.cursorShown);
    EXPECT_FALSE(ctx().interpreterRun.GameLoadedThisFrame);
    EXPECT_FALSE(ctx().appState.SceneRefreshPending);
    EXPECT_EQ(ctx().appState.GameState, 1);
    EXPECT_NE(ctx().appState.ErrorText.find(damage.report), std::string::npos)
        << ctx().appState.ErrorText;
    EXPECT_FALSE(std::filesystem::exists(SlotPath(1)));
    EXPECT_TRUE(std::filesystem::exists(SlotPath(1).string() + damage.movedTo));
}

std::string
DamageAndPlaceName(const ::testing::TestParamInfo<DamagedLoadFromEventsTest::ParamType>& info) {
    constexpr const char* places[] = {"FromTheMainContext", "FromACalledEvent", "TwoCallsDeep",
                                      "FromAMapEventsPage"};
    return std::string(kSaveDamages[std::get<0>(info.param)].what) +
           places[static_cast<size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EveryDamageFromEveryPlace, DamagedLoadFromEventsTest,
    ::testing::Combine(::testing::Range<size_t>(0, std::size(kSaveDamages)),
                       ::testing::Values(LoadPlace::MainContext, LoadPlace::CalledEvent,
                                         LoadPlace::TwoCallsDeep, LoadPlace::MapEventPage)),
    DamageAndPlaceName);

// The game lies below a folder whose name has capital letters, where the save's lower-case cache
// name finds no file.
class SumCheckUnderACapitalFolderTest : public LoadFromEventsTest {
protected:
    SumCheckUnderACapitalFolderTest() : LoadFromEventsTest("Zeft-Game-") {}
};

// One bit flipped in the scrambled body (in the value of variable 3) fails only the sum check. The
// game ends, as for any tampered data file, but only after the player was told which file it was,
// and that file is moved aside by its own name, so that the next start does not load it again.
TEST_F(SumCheckUnderACapitalFolderTest, AFailedSumCheckIsReportedAndMovesTheSaveAside) {
    constexpr int32_t kMarkedValue = 0x11223344;
    SetVariable(ctx().variableStore, 2000003, kMarkedValue);
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    Bytes file = ReadBytes(SlotPath(1));
    Bytes plain = file;
    std::array<uint8_t, 3> seeds{};
    for (size_t i = 0; i < seeds.size(); ++i) {
        seeds[i] = file[static_cast<size_t>(SaveSeedOffsets[i])];
    }
    ScrambleData(plain, SaveHeaderLength, static_cast<int32_t>(plain.size()), 3, seeds.data(), 0,
                 nullptr, "");
    const Bytes marked = {0x44, 0x33, 0x22, 0x11};
    const auto at = std::search(plain.begin(), plain.end(), marked.begin(), marked.end());
    ASSERT_NE(at, plain.end());
    file[static_cast<size_t>(at - plain.begin())] ^= 0x01;
    writer::WriteFileBytes(SlotPath(1), file);
    StartGame({Command({kSaveLoad, 1, 1})}, {});

    EXPECT_EXIT(RunMainContext(), ::testing::ExitedWithCode(1), "Save/SaveData01\\.sav");
    EXPECT_FALSE(std::filesystem::exists(SlotPath(1)));
    EXPECT_TRUE(std::filesystem::exists(SlotPath(1).string() + ".broken"));
}

// A save of a game like the demo's, made in the field, then damaged and loaded by the game's own
// event. A part that runs out must not let the parts after it read on from the wrong place: a
// type count of 0 read from unrelated bytes must not end the game as a save without a Variable
// database would, with the damaged file kept to end it again at the next load.
class DamagedGameLikeSaveTest : public DamagedLoadFromEventsTest {
protected:
    void SetUp() override {
        DamagedLoadFromEventsTest::SetUp();
        PlayAGameLikeTheDemo();
        ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
        whole = ReadBytes(SlotPath(1));
    }

    // A map of drawn layers, six walking map events, three pictures, texts in string variables and
    // a Variable database of three types whose records hold numbers and texts.
    static void PlayAGameLikeTheDemo() {
        VariableStore& store = ctx().variableStore;
        store.stringVariables = {"Hero", "The gate opens at dawn.", "", "Inn"};
        for (int32_t n = 1; n < 20; ++n) {
            SetVariable(store, 2000000 + n, n * 37);
        }
        GameMap& map = ctx().gameMap;
        // Ground on the lowest layer; the upper layers mostly empty (tile 0), as a drawn map is.
        for (size_t cell = 0; cell < map.data.layers[0].size(); ++cell) {
            map.data.layers[0][cell] = static_cast<int32_t>(1000 + cell % 7);
            map.data.layers[1][cell] = cell % 23 == 0 ? 1200 : 0;
            map.data.layers[2][cell] = 0;
        }
        map.events.resize(6);
        for (size_t i = 0; i < map.events.size(); ++i) {
            Game_Event& event = map.events[i];
            event.characterId = static_cast<int32_t>(i);
            event.forcedRouteActive = 1;
            event.activeRoute.options = {1, 0, 3, 3, 3, 2};
            for (uint8_t code = 1; code <= 6; ++code) {
                event.activeRoute.commands.push_back({code, {1, 2}, ""});
            }
        }
        PictureList& pictures = ctx().pictureList;
        pictures.pictures.resize(3);
        for (size_t i = 0; i < pictures.pictures.size(); ++i) {
            Picture& picture = pictures.pictures[i];
            picture.number = static_cast<int32_t>(i + 1);
            picture.fileName = "Picture/Face" + std::to_string(i) + ".png";
            picture.x = 40.0 * static_cast<double>(i);
            picture.opacity = 255;
        }
        RebuildPictureIndex(pictures);
        Database& database = ctx().VariableDatabase;
        database.types.assign(3, DatabaseTypeData());
        database.definitions.resize(3);
        for (DatabaseTypeData& type : database.types) {
            type.itemCodes = {1000, 1001, 1002, 2000, 2001};
            type.records = DatabaseRecords(0, 3, 2);
            for (int32_t record = 0; record < 8; ++record) {
                const int32_t numbers[] = {record, record * 10, -record};
                const std::string texts[] = {"Potion " + std::to_string(record), "Heals a little."};
                type.records.Append(numbers, texts);
            }
        }
    }

    // Runs the main context, whose event loads slot 1 and then sets variable 5 to 9; false with
    // what went wrong unless the event went on after the damaged file was moved aside and
    // reported, or (when a whole load may be) the file loaded into the running game, or (when the
    // title may run past the file) the file was refused silently and kept, as a file cut in its
    // title is.
    ::testing::AssertionResult LoadIsRefusedOrWhole(bool wholeLoad = false,
                                                    bool keptWhenCut = false) {
        SetVariable(ctx().variableStore, 2000000, 0);
        SetVariable(ctx().variableStore, 2000005, 0);
        ctx().appState.ErrorText.clear();
        ctx().appState.GameState = 1;
        ctx().appState.SceneRefreshPending = false;
        ctx().interpreterRun.GameLoadedThisFrame = false;
        shutdowns = 0;
        StartGameLoadingFrom(LoadPlace::MainContext);
        RunMainContext();
        if (shutdowns != 0) {
            return ::testing::AssertionFailure() << "the game ended: " << ctx().appState.ErrorText;
        }
        if (wholeLoad && ctx().interpreterRun.GameLoadedThisFrame) {
            return ::testing::AssertionSuccess();
        }
        if (Variable(5) != 9) {
            return ::testing::AssertionFailure() << "the event did not go on";
        }
        if (std::filesystem::exists(SlotPath(1))) {
            if (keptWhenCut && ctx().appState.ErrorText.empty()) {
                return ::testing::AssertionSuccess();
            }
            return ::testing::AssertionFailure() << "the file kept its name";
        }
        if (ctx().appState.ErrorText.find("Save data is corrupted") == std::string::npos &&
            ctx().appState.ErrorText.find("[Save Error]") == std::string::npos) {
            return ::testing::AssertionFailure() << "no report: " << ctx().appState.ErrorText;
        }
        return ::testing::AssertionSuccess();
    }

    // The file moved aside, whatever the name it got.
    void RemoveMovedFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(SlotPath(1).parent_path())) {
            std::filesystem::remove(entry.path());
        }
    }

    Bytes whole;
};

TEST_F(DamagedGameLikeSaveTest, ASaveCutAnywhereIsMovedAsideAndTheEventGoesOn) {
    for (size_t percent = 20; percent <= 45; ++percent) {
        SCOPED_TRACE(::testing::Message() << "cut to " << percent << " %");
        const auto length = static_cast<std::ptrdiff_t>(whole.size() * percent / 100);
        writer::WriteFileBytes(SlotPath(1), Bytes(whole.begin(), whole.begin() + length));
        EXPECT_TRUE(LoadIsRefusedOrWhole());
        RemoveMovedFiles();
    }
}

// A save stored plain (its seeds 0) has no sum check: each of a set of single bits flipped in its
// body is found by the file's other checks (the file is moved aside and reported, and the event
// goes on), or the file loads with the values it now holds; never does the game end for an empty
// Variable database, keeping the file to end it again at the next load.
TEST_F(DamagedGameLikeSaveTest, ASingleBitFlipIsFoundByTheChecksOrLoads) {
    Bytes plain = whole;
    std::array<uint8_t, 3> seeds{};
    for (size_t i = 0; i < seeds.size(); ++i) {
        seeds[i] = plain[static_cast<size_t>(SaveSeedOffsets[i])];
        plain[static_cast<size_t>(SaveSeedOffsets[i])] = 0;
    }
    ScrambleData(plain, SaveHeaderLength, static_cast<int32_t>(plain.size()), 3, seeds.data(), 0,
                 nullptr, "");
    // Every bit of the body's first 29 bytes (the start marker, the title with its length, the
    // version, and the map's number, camera and size), then one bit of each of 96 bytes spread
    // over the rest.
    constexpr size_t kHead = 29;
    std::vector<std::pair<size_t, int>> flips;
    for (size_t at = SaveHeaderLength; at < SaveHeaderLength + kHead; ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            flips.emplace_back(at, bit);
        }
    }
    constexpr size_t kSpread = 96;
    const size_t rest = plain.size() - SaveHeaderLength - kHead;
    for (size_t i = 0; i < kSpread; ++i) {
        flips.emplace_back(SaveHeaderLength + kHead + i * rest / kSpread, static_cast<int>(i % 8));
    }
    for (const auto& [at, bit] : flips) {
        SCOPED_TRACE(::testing::Message() << "bit " << bit << " of byte " << at);
        Bytes file = plain;
        file[at] ^= static_cast<uint8_t>(1u << bit);
        writer::WriteFileBytes(SlotPath(1), file);
        // The title's length, stored at the body's bytes 1 and 2, may now run past the file.
        const bool titleLength = at == SaveHeaderLength + 1 || at == SaveHeaderLength + 2;
        EXPECT_TRUE(LoadIsRefusedOrWhole(true, titleLength));
        RemoveMovedFiles();
    }
}

// Only a file that passed every other check ends the game for its empty Variable database: a file
// that holds a type count of 0 but is damaged as well is moved aside, and the event goes on.
TEST_F(DamagedGameLikeSaveTest, AnEmptyVariableDatabaseEndsTheGameOnlyInAWholeFile) {
    PutSave(1, Body({.trailingBytes = 250}));
    EXPECT_TRUE(LoadIsRefusedOrWhole());
    RemoveMovedFiles();

    PutSave(1, Body({}));
    EXPECT_FALSE(LoadIsRefusedOrWhole());
    EXPECT_EQ(shutdowns, 1);
    EXPECT_NE(ctx().appState.ErrorText.find("no map or Variant DB"), std::string::npos)
        << ctx().appState.ErrorText;
}

} // namespace

namespace {

constexpr int32_t kScreenWidth = 64;
constexpr int32_t kScreenHeight = 48;
constexpr Pixel kBeforeLoad = Rgb(0, 0, 255);
constexpr Pixel kAfterLoad = Rgb(255, 0, 0);

// A game-mode load with the application's answers installed and a main window open: what the
// loaded game gets re-applied, what of the left game's images goes, and how the screen changes.
class LoadedGameTest : public GameModeLoadTest {
protected:
    void SetUp() override {
        GameModeLoadTest::SetUp();
        ctx().shell.ScreenWidth = kScreenWidth;
        ctx().shell.ScreenHeight = kScreenHeight;
        ctx().shell.WindowScale = 1;
        ctx().shell.DataRoot = folder.WithSlash() + "Data/";
        ctx().VariableDatabase = DatabaseWith(1, 0, 1);
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open(
            {.title = "load", .width = kScreenWidth, .height = kScreenHeight}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, kScreenWidth, kScreenHeight, error);
        ASSERT_TRUE(screen) << error;
        renderer = &screen->Drawing();
        SetMainWindow(window.get(), screen.get());
        SaveUpcalls upcalls = LoadedGameSceneUpcalls();
        upcalls.shutdownGame = &RecordShutdown;
        InstallSaveUpcalls(upcalls);
        MakeTransitionScreens(ctx().screenTransition, *renderer);
        const platform::RgbaImage picture = writer::SolidImage(8, 8, 0, 255, 0);
        writer::WriteFileBytes(folder.Path() / "Data" / "Pic.png", writer::WritePng(picture, true));
    }
    void TearDown() override {
        ClearPictureList(true);
        SetMainWindow(nullptr, nullptr);
        screen.reset();
        window.reset();
        GameModeLoadTest::TearDown();
    }

    // What a game does that holds images outside the graphic cache: both captures, the screen
    // filter's effect screen, and a picture with a filter (its own copy of its image).
    void UseCapturesAndFilters() {
        ActiveGameState& state = ctx().activeGameState;
        CaptureScreen(state, *renderer, 1);
        CaptureScreen(state, *renderer, 2);
        EnsureEffectScreen(state, *renderer);
        PictureList& list = ctx().pictureList;
        if (list.pictures.empty()) {
            Picture shown;
            shown.number = 1;
            shown.fileName = "Pic.png";
            shown.opacity = 255;
            ASSERT_TRUE(LoadPictureImage(shown, 1, 1, shown.fileName));
            list.pictures.push_back(std::move(shown));
            RebuildPictureIndex(list);
        }
        EnsureFilterImage(list.pictures.front());
        ASSERT_NE(list.pictures.front().filterImage, -1);
    }

    Pixel PixelOf(int32_t image) {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget();
        renderer->DrawImage(0, 0, image, false);
        return screen->ReadPixels().At(1, 1);
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
    platform::Renderer* renderer = nullptr;
};

TEST_F(LoadedGameTest, FontFacesComeBackAndTheStatusLineIsResetOutsideTestPlay) {
    ctx().activeGameState.fonts.FontSlotNames = {"", "No Such Face Here", "", "", ""};
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    for (const bool testPlay : {false, true}) {
        SCOPED_TRACE(testPlay ? "test play" : "outside test play");
        ctx().shell.TestPlayMode = testPlay;
        ctx().appState.InfoDisplayMode = 1;
        ASSERT_TRUE(LoadSaveFileForTest(1, true, false)) << ctx().appState.ErrorText;
        const FontRequests& fonts = ctx().activeGameState.fonts;
        EXPECT_EQ(fonts.FontSlotNames[1], "No Such Face Here");
        // Asked again: a face that is not installed is recorded as a fallback.
        EXPECT_EQ(fonts.FontList[1], -1);
        EXPECT_EQ(fonts.FontList[0], 0);
        EXPECT_EQ(ctx().appState.InfoDisplayMode, testPlay ? 1 : -10);
    }
    EXPECT_EQ(shutdowns, 0);
}

// The inline images that were missing in the game left are looked for again in the loaded one.
TEST_F(LoadedGameTest, ALoadForgetsTheInlineImagesThatWereMissing) {
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    ctx().missingInlineImages = {"gone.png"};
    ASSERT_TRUE(LoadSaveFileForTest(1, true, false)) << ctx().appState.ErrorText;
    EXPECT_TRUE(ctx().missingInlineImages.empty());
}

// The player's shadow number comes from the low byte of the number the loaded state keeps for
// it, as soon as the load ends: the saved player part does not carry it.
TEST_F(LoadedGameTest, ThePlayersShadowComesFromTheLoadedState) {
    ctx().activeGameState.party.PlayerAddOnGraphic = 0x0105;
    ctx().player.addonBytes = {9};
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    ctx().activeGameState.party.PlayerAddOnGraphic = 3;
    ASSERT_TRUE(LoadSaveFileForTest(1, true, false)) << ctx().appState.ErrorText;
    EXPECT_EQ(ctx().activeGameState.party.PlayerAddOnGraphic, 0x0105);
    ASSERT_FALSE(ctx().player.addonBytes.empty());
    EXPECT_EQ(ctx().player.addonBytes[0], 5);
}

// Loading releases every image of the game it leaves, as the reset pass does: loading again and
// again, each time after the game made its captures and filters anew, holds as many images as
// the first time.
TEST_F(LoadedGameTest, RepeatedLoadsHoldNoImagesOfTheGamesTheyLeft) {
    UseCapturesAndFilters();
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    int imagesAfterFirst = 0;
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE(load);
        UseCapturesAndFilters();
        const int32_t mapCapture = ctx().activeGameState.screen.MapCaptureImage;
        const int32_t fullCapture = ctx().activeGameState.screen.FullCaptureImage;
        ASSERT_NE(renderer->CpuImagePixels(mapCapture), nullptr);
        ASSERT_TRUE(LoadSaveFileForTest(1, true, false)) << ctx().appState.ErrorText;
        EXPECT_EQ(renderer->CpuImagePixels(mapCapture), nullptr);
        EXPECT_EQ(renderer->CpuImagePixels(fullCapture), nullptr);
        UseCapturesAndFilters();
        if (load == 0) {
            imagesAfterFirst = renderer->CountImageHandles();
        } else {
            EXPECT_EQ(renderer->CountImageHandles(), imagesAfterFirst);
        }
    }
}

// A save whose screen filter was on, made in Japanese without its tile layers, cut short: reading
// it again and again leaves no image behind, whether a load or a variable read reads it, and a load
// that fails keeps the language of the running game and asks for no reload of its tiles. A
// variable read takes the saved language and asks for the reload, as every read of a save does.
// (The first read's report fills the font's glyph images of its language.)
TEST_F(LoadedGameTest, AFailedReadLeavesNoImageAndAFailedLoadKeepsTheLanguage) {
    const int32_t languageBefore = UiLanguage;
    ctx().activeGameState.screen.FilterOn = 1;
    ctx().activeGameState.StoredLanguage = 0;
    ctx().activeGameState.MapSaveSwitch = 1;
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    const Bytes whole = ReadBytes(SlotPath(1));
    const Bytes cut(whole.begin(),
                    whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 9 / 10));
    ctx().activeGameState.screen.FilterOn = 0;
    ctx().activeGameState.StoredLanguage = -1;
    UiLanguage = 1;
    ctx().mapFrame.MapTilesReloadRequest = 0;
    for (const bool game : {true, false}) {
        SCOPED_TRACE(game ? "game mode" : "cache mode");
        int images = 0;
        for (int read = 0; read < 6; ++read) {
            writer::WriteFileBytes(SlotPath(1), cut);
            ClearSaveCache();
            EXPECT_FALSE(LoadSaveFileForTest(1, game, false));
            EXPECT_TRUE(std::filesystem::exists(SlotPath(1).string() + ".broken"));
            std::filesystem::remove(SlotPath(1).string() + ".broken");
            if (read == 0) {
                images = renderer->CountImageHandles();
            }
        }
        EXPECT_EQ(renderer->CountImageHandles(), images) << "after 5 further reads";
        EXPECT_EQ(UiLanguage, game ? 1 : 0);
        EXPECT_EQ(ctx().mapFrame.MapTilesReloadRequest, game ? 0 : 1);
    }
    EXPECT_EQ(ctx().activeGameState.screen.EffectScreen, -1);
    // The whole file loads, with its effect screen, its language and its tiles to reload.
    writer::WriteFileBytes(SlotPath(1), whole);
    UiLanguage = 1;
    ctx().mapFrame.MapTilesReloadRequest = 0;
    EXPECT_TRUE(LoadSaveFileForTest(1, true, false)) << ctx().appState.ErrorText;
    EXPECT_NE(ctx().activeGameState.screen.EffectScreen, -1);
    EXPECT_EQ(UiLanguage, 0);
    EXPECT_EQ(ctx().mapFrame.MapTilesReloadRequest, 1);
    EXPECT_EQ(shutdowns, 0);
    UiLanguage = languageBefore;
}

// The load command fades from the screen as it was to the loaded game with the loaded game's
// transition setting (a plain fade of 20 frames here).
TEST_F(LoadedGameTest, TheFramesAfterALoadFadeFromTheScreenBeforeIt) {
    RegisterSubsystemCommands();
    ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
    renderer->SetDrawTarget(platform::BackScreen);
    screen->ClearDrawTarget({kBeforeLoad[0], kBeforeLoad[1], kBeforeLoad[2]});

    EventCommand command;
    command.arguments = {220, 1, 1};
    EventInterpreter context;
    context.CurrentCommand = &command;
    RouteOf(220).handler(context, command);
    ASSERT_TRUE(ctx().interpreterRun.GameLoadedThisFrame) << ctx().appState.ErrorText;

    ScreenTransitionState& transition = ctx().screenTransition;
    EXPECT_EQ(transition.TransitionActive, 1);
    EXPECT_EQ(transition.TransitionKind, 1) << "a plain fade";
    EXPECT_EQ(PixelOf(transition.OldScreenImage), kBeforeLoad);
    // The next frame as the frame update steps the timers (FrameStep 1) and draws it: 18 of 20
    // frames left, the old screen at 18 × 255 / 20 = 229.
    transition.TransitionTimer = std::max(-10, transition.TransitionTimer - 1);
    transition.TransitionRemaining = std::max(-10, transition.TransitionTimer - 1);
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    screen->ClearDrawTarget({kAfterLoad[0], kAfterLoad[1], kAfterLoad[2]});
    DrawScreenTransition(transition, *renderer);
    const auto channel = [](int old, int fresh) {
        return static_cast<uint8_t>(std::lround((old * 229 + fresh * (255 - 229)) / 255.0));
    };
    const Pixel mixed{channel(kBeforeLoad[0], kAfterLoad[0]),
                      channel(kBeforeLoad[1], kAfterLoad[1]),
                      channel(kBeforeLoad[2], kAfterLoad[2]), 255};
    EXPECT_TRUE(Near(screen->ReadPixels().At(3, 3), mixed));
}

} // namespace
