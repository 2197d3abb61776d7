#include "app/context.h"
#include "app/frame/game_loop.h"
#include "app/frame/map_scene.h"
#include "app/recording_services.h"
#include "app/system_values/system_value_access.h"
#include "catalog/catalog.h"
#include "data/database_access.h"
#include "data/database_builders.h"
#include "data/database_files.h"
#include "data/message_box_records.h"
#include "data/temp_folder.h"
#include "platform/audio/audio_mixer.h"
#include "platform/input/scripted_input_device.h"
#include "platform/input/scripted_text_entry.h"
#include "platform/os/message_box.h"
#include "platform/window/window.h"
#include "shell/hotkeys.h"
#include "sound/sound_manager.h"
#include "sound/sound_state.h"
#include "variables/variable_store.h"
#include "writer/database_writer.h"
#include "writer/event_command_writer.h"
#include "writer/sound_file_writer.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

// The reset pass and the game-state loop on services that read no files.
class GameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        savedUiLanguage = UiLanguage;
        ctx().shell.ExecutableFolder = "/game/";
        // The pass reads the start position; a missing one would be reported (and wait for the
        // player).
        SetStartPosition(0, 0, 0);
        scene = std::make_unique<MapScene>(services, clock);
        services.Clear();
    }
    void TearDown() override {
        scene.reset();
        UiLanguage = savedUiLanguage;
        ResetContext();
    }

    // A System database whose type 7 holds the start map and position in tiles.
    static void SetStartPosition(int32_t map, int32_t x, int32_t y) {
        Database& system = ctx().SystemDatabase;
        system.DatabaseKind = SystemDatabaseKind;
        system.types.resize(8);
        system.definitions.resize(8);
        system.types[7].itemCodes.clear();
        system.types[7].records = DatabaseRecords(1, 0, 0);
        const int32_t kinds[] = {1, 1, 1};
        BuildItemCodes(system, 7, kinds, 3, {});
        SetDatabaseNumber(system, 7, 0, 0, map);
        SetDatabaseNumber(system, 7, 0, 1, x);
        SetDatabaseNumber(system, 7, 0, 2, y);
    }

    RecordingServices services;
    platform::ManualClock clock;
    std::unique_ptr<MapScene> scene;
    int32_t savedUiLanguage = 1;
};

TEST_F(GameLoopTest, TheResetPassRebuildsEverythingInItsOrder) {
    bool databasesLoaded = false;
    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    EXPECT_THAT(
        services.calls,
        ElementsAre("ClearGraphicCache", "DeleteAllImages", "ClearScreenMask",
                    "MakeTransitionScreens", "ClearPictureList(1)", "LoadMessageWindowGraphics",
                    "LoadChoiceWindowGraphics", "ResetMaskBuffer",
                    "LoadGameDat(/game/Data/BasicData/Game.dat,0)", "ShowMouseCursor(1)",
                    "LoadCommonEvents(BasicData/CommonEvent.dat)", "UpdateWindowTitle(2)",
                    "PlayChannelSound(0,-1,0,0,-1)", "PlayChannelSound(1,-1,0,0,-1)",
                    "PlayChannelSound(2,-1,0,0,-1)", "UpdateSoundFades", "UpdateSoundFades",
                    "UpdateSoundFades", "InitSoundTables", "UpdateSoundFades", "LoadDatabases(0)",
                    "ChooseDefaultFont", "LoadIcons", "MakeTransitionScreens",
                    "LoadDatabaseFiles(BasicData/CDataBase)",
                    "SetCharacterGraphic(" + ctx().basicSettings.StartPlayerGraphic() + ")",
                    "ConstructVariableStore", "ApplyCharacterSettings", "MakeTransitionScreens",
                    "LoadTilesets", "UpdateWindowTitle(3)", "AccelerateCommonEvents",
                    "UpdateWindowTitle(4)", "SetupEventInterpreter(1)"));
}

// The fresh state holds no screens of its own: the ones of the state it replaces reach the last
// making of the screens, which deletes them, rather than lie unused until the next pass.
TEST_F(GameLoopTest, TheScreensOfTheReplacedStateAreHandedOnToBeMadeAgain) {
    std::vector<std::pair<int32_t, int32_t>> found;
    int32_t nextHandle = 100;
    services.onCall = [&](const std::string& call) {
        if (call != "MakeTransitionScreens") {
            return;
        }
        ScreenTransitionState& transition = ctx().screenTransition;
        found.emplace_back(transition.OldScreenImage, transition.FrozenScreenImage);
        transition.OldScreenImage = nextHandle++;
        transition.FrozenScreenImage = nextHandle++;
    };
    ctx().screenTransition.OldScreenImage = 7;
    ctx().screenTransition.FrozenScreenImage = 8;
    bool databasesLoaded = false;
    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    EXPECT_THAT(found, ElementsAre(std::pair(7, 8), std::pair(100, 101), std::pair(102, 103)));
}

TEST_F(GameLoopTest, TheResetPassEndsInPlayWithAFreshStateAndTheStartTransfer) {
    SetStartPosition(4, 10, 7);
    ctx().shell.FrameSkip = 2;
    AppState& app = ctx().appState;
    app.ErrorText = "old report";
    app.SceneRefreshPending = true;
    ctx().screenTransition.ScreenHold = 1;
    ctx().gameMap.CurrentMapId = 9;
    ctx().activeGameState.time.FrameCounter = 55;
    ctx().interpreterRun.GameLoadedThisFrame = true;
    ctx().run.ClockMode = 1;
    ctx().run.ClockOffset = -7200;

    bool databasesLoaded = false;
    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    EXPECT_EQ(app.GameState, 1);
    EXPECT_TRUE(app.ErrorText.empty());
    // The events' clock setting outlives it.
    EXPECT_EQ(ctx().run.ClockMode, 1);
    EXPECT_EQ(ctx().run.ClockOffset, -7200);
    EXPECT_FALSE(app.SceneRefreshPending);
    EXPECT_EQ(ctx().screenTransition.ScreenHold, 0);
    EXPECT_FALSE(ctx().interpreterRun.GameLoadedThisFrame);
    EXPECT_EQ(ctx().gameMap.CurrentMapId, -1);
    EXPECT_EQ(ctx().activeGameState.time.FrameCounter, 0);
    EXPECT_EQ(ctx().mapFrame.TransferPending, 0);
    EXPECT_EQ(ctx().mapFrame.TransferMapId, 4);
    EXPECT_EQ(ctx().mapFrame.TransferX, 20);
    EXPECT_EQ(ctx().mapFrame.TransferY, 14);
    // The frame-skip setting of Game.ini becomes the live mode.
    EXPECT_EQ(ctx().activeGameState.time.FrameSkipMode, 2);
    EXPECT_EQ(ctx().activeGameState.time.GameSpeedFactor, 0.25f);
    EXPECT_EQ(app.InfoDisplayMode, -10);
    EXPECT_EQ(ctx().VariableDatabase.systemDatabaseLink, &ctx().SystemDatabase);
    EXPECT_EQ(ctx().UserDatabase.variableDatabaseLink, &ctx().VariableDatabase);
}

// The start position in tiles becomes half tiles as the game's 32-bit integers double it: the
// numbers from 2^30 up and below -2^30 wrap.
TEST_F(GameLoopTest, TheStartPositionDoublesIntoHalfTilesWrapping) {
    struct Case {
        int32_t tiles;
        int32_t halfTiles;
    };
    const Case cases[] = {
        {1 << 30, INT_MIN},
        {INT_MAX, -2},
        {INT_MIN, 0},
        {-(1 << 30), INT_MIN},
        {-(1 << 30) - 1, INT_MAX - 1},
        {(1 << 30) - 1, INT_MAX - 1},
        {-3, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        SetStartPosition(1, c.tiles, c.tiles);
        bool databasesLoaded = false;
        ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
        EXPECT_EQ(ctx().mapFrame.TransferX, c.halfTiles);
        EXPECT_EQ(ctx().mapFrame.TransferY, c.halfTiles);
    }
}

// Writing -1 to system values 1 to 4 places the windows by the tile size and the window scale.
TEST_F(GameLoopTest, TheResetPassPlacesTheMessageAndChoiceWindowsByTileSizeAndScale) {
    struct Case {
        int tileSize;
        int windowScale;
        int32_t messageX, messageY, choiceCentreX, choiceTopY;
    };
    const Case cases[] = {
        {32, 1, 16, 304, 320, 170},
        {16, 2, 8, 152, 160, 85},
        {40, 1, 20, 380, 400, 170},
        {25, 3, 12, 237, 250, 56},
    };
    for (const Case& c : cases) {
        ctx().shell.TileSize = c.tileSize;
        ctx().shell.WindowScale = c.windowScale;
        ctx().activeGameState.message.MessagePosition = {5, 5};
        bool databasesLoaded = false;
        ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
        const ActiveGameState& state = ctx().activeGameState;
        EXPECT_EQ(state.message.MessagePosition[0], c.messageX) << c.tileSize;
        EXPECT_EQ(state.message.MessagePosition[1], c.messageY) << c.tileSize;
        EXPECT_EQ(state.message.ChoiceCentreX, c.choiceCentreX) << c.tileSize;
        EXPECT_EQ(state.message.ChoiceTopY, c.choiceTopY) << c.tileSize;
        // Events read them back as system values 1 to 4.
        EXPECT_EQ(GetVariable(ctx().variableStore, 9000002), c.messageY) << c.tileSize;
        EXPECT_EQ(GetVariable(ctx().variableStore, 9000004), c.choiceTopY) << c.tileSize;
    }
    // Other numbers are stored as written.
    SetSystemValue(ctx().variableStore, 3, -2);
    EXPECT_EQ(ctx().activeGameState.message.ChoiceCentreX, -2);
}

// Start-up lets the game run while inactive; each reset pass then applies setting byte 19, and
// takes byte 18 for the frame's smoothing.
TEST_F(GameLoopTest, TheResetPassAppliesTheGamesRunWhileInactiveAndSmoothingSettings) {
    struct RestoreSetting {
        ~RestoreSetting() { platform::SetRunWhileInactive(true); }
    } restore;
    bool databasesLoaded = false;
    for (const int8_t byte : std::initializer_list<int8_t>{0, 1, 0}) {
        SCOPED_TRACE(byte);
        ctx().basicSettings.settingBytes[19] = byte;
        ctx().basicSettings.settingBytes[18] = static_cast<int8_t>(1 - byte);
        ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
        EXPECT_EQ(ctx().run.RunWhileInactiveSetting, byte);
        EXPECT_EQ(platform::RunsWhileInactive(), byte != 0);
        EXPECT_EQ(ctx().run.DrawSmoothing, 1 - byte);
    }
}

// The cursor follows the setting of the game being left; the fresh state has its own setting.
TEST_F(GameLoopTest, TheResetPassShowsOrHidesTheCursorAsTheGameLeftSetIt) {
    platform::ScriptedInputDevice device;
    ctx().inputDevice = &device;
    ctx().activeGameState.Input.MouseCursorShown = 0;
    ctx().activeGameState.Input.KeyRepeatDelay = 3;
    bool databasesLoaded = false;
    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    EXPECT_FALSE(device.cursorShown);
    EXPECT_EQ(ctx().activeGameState.Input.MouseCursorShown, 1);
    EXPECT_EQ(ctx().activeGameState.Input.KeyRepeatDelay, 16);

    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    EXPECT_TRUE(device.cursorShown);
    ctx().inputDevice = nullptr;
}

TEST_F(GameLoopTest, TheDatabasesAreReadAgainOnEveryPassButTheFirstOfANormalRun) {
    bool databasesLoaded = true;
    ResetPass(*scene, databasesLoaded);
    EXPECT_TRUE(services.Only({"LoadDatabases"}).empty());
    EXPECT_FALSE(databasesLoaded);
    ResetPass(*scene, databasesLoaded);
    ResetPass(*scene, databasesLoaded);
    EXPECT_EQ(services.Only({"LoadDatabases"}).size(), 2u);

    // Test play reads them on the first pass too, and indexes their names on every pass.
    services.Clear();
    ctx().shell.TestPlayMode = true;
    databasesLoaded = true;
    ResetPass(*scene, databasesLoaded);
    EXPECT_THAT(services.Only({"LoadDatabases", "IndexDatabaseNames"}),
                ElementsAre("LoadDatabases(0)", "IndexDatabaseNames"));
    EXPECT_EQ(ctx().appState.InfoDisplayMode, 1);
}

TEST_F(GameLoopTest, AMissingGameDatInTheDataFolderIsReadBesideTheGame) {
    services.gameDatResult = 0;
    bool databasesLoaded = false;
    ResetPass(*scene, databasesLoaded);
    EXPECT_THAT(services.Only({"LoadGameDat"}),
                ElementsAre("LoadGameDat(/game/Data/BasicData/Game.dat,0)",
                            "LoadGameDat(/game/Game.dat,1)"));
}

// The run ends as a failure. The loader has told of a missing or damaged file (0); a wrong version
// or end byte, of which it says nothing (-1), the pass reports, naming the file.
TEST_F(GameLoopTest, CommonEventsThatCannotBeReadEndTheRunAsAFailure) {
    std::vector<std::string> boxes;
    RecordMessageBoxes(boxes);
    ctx().shell.DataFolder = "Data/";
    const std::string damaged = DamagedCommonEventsBox("Data/BasicData/CommonEvent.dat");
    const std::pair<int32_t, std::vector<std::string>> cases[] = {{0, {}}, {-1, {damaged}}};
    for (const auto& [result, expectedBoxes] : cases) {
        services.Clear();
        boxes.clear();
        services.commonEventsResult = result;
        bool databasesLoaded = false;
        EXPECT_FALSE(ResetPass(*scene, databasesLoaded)) << result;
        EXPECT_EQ(services.calls.back(), "ShutdownGame(1)") << result;
        EXPECT_TRUE(services.Only({"UpdateWindowTitle", "LoadDatabases"}).empty()) << result;
        EXPECT_EQ(boxes, expectedBoxes) << result;
    }
    platform::SetMessageBoxRecorder({});
}

TEST_F(GameLoopTest, CommonEventNamesIndexTheLastEventOfEachNameAndSkipEmptyNames) {
    services.onCall = [](const std::string& call) {
        if (call.rfind("LoadCommonEvents", 0) == 0) {
            CommonEventList& events = ctx().commonEventList;
            events.resize(4);
            events[0].name = "Menu";
            events[1].name = "";
            events[2].name = "Shop";
            events[3].name = "Menu";
        }
    };
    ctx().interpreter.CommonEventNameIndex["Stale"] = 1;
    bool databasesLoaded = false;
    ResetPass(*scene, databasesLoaded);
    const auto& index = ctx().interpreter.CommonEventNameIndex;
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("Menu"), 3);
    EXPECT_EQ(index.at("Shop"), 2);
}

// After a return to the title the inline images that were missing are looked for again.
TEST_F(GameLoopTest, AReturnToTheTitleForgetsTheInlineImagesThatWereMissing) {
    ctx().missingInlineImages = {"gone.png"};
    bool databasesLoaded = false;
    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    EXPECT_TRUE(ctx().missingInlineImages.empty());
}

TEST_F(GameLoopTest, OutsideJapanTheMessagesAreEnglishWhateverGameDatAsks) {
    services.onCall = [](const std::string& call) {
        if (call.rfind("LoadGameDat", 0) == 0) {
            UiLanguage = 0; // the game asks for Japanese
        }
    };
    bool databasesLoaded = false;
    ctx().shell.SystemLanguageName = "English";
    ResetPass(*scene, databasesLoaded);
    EXPECT_EQ(UiLanguage, 1);
    ctx().shell.SystemLanguageName = "Japanese";
    ResetPass(*scene, databasesLoaded);
    EXPECT_EQ(UiLanguage, 0);
}

// The sound values that the application state keeps start afresh with it, as at start-up: the
// first play by file name after a return to the title takes the first spare entry again.
TEST_F(GameLoopTest, AReturnToTheTitleStartsTheSoundValuesOfTheGameAfresh) {
    TempFolder folder;
    ctx().shell.ExecutableFolder = folder.WithSlash();
    std::filesystem::create_directories(folder.Path() / "Data");
    const std::vector<uint8_t> wav = writer::WriteWav16(std::vector<int16_t>(100, 1000), 1, 44100);
    std::ofstream(folder.Path() / "Data" / "hit.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    platform::AudioMixer mixer;
    soundState().kit = &mixer;
    // The sound-effect list: two entries of the game's own and the 10 spares.
    Database& system = ctx().SystemDatabase;
    const int32_t kinds[] = {2, 1, 1, 1};
    BuildItemCodes(system, 3, kinds, 4, {});
    SetDataCount(system, 3, 12);
    const auto playByName = [] { return PlaySoundFile(ChannelSe, 0, 0, 60, 100, 0, "hit.wav"); };

    bool databasesLoaded = false;
    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    EXPECT_EQ(playByName(), 2);
    EXPECT_EQ(playByName(), 3);
    SoundState& sound = ctx();
    sound.bgmListVolume = 40;
    sound.bgsListVolume = 30;
    sound.midiPaused = true;

    ASSERT_TRUE(ResetPass(*scene, databasesLoaded));
    // No BGM or BGS has started in the new game: their volumes read 0.
    EXPECT_EQ(GetVariable(ctx().variableStore, 9000095), 0);
    EXPECT_EQ(GetVariable(ctx().variableStore, 9000097), 0);
    EXPECT_EQ(sound.lastFileVolume, SoundAppState().lastFileVolume);
    EXPECT_FALSE(sound.midiPaused);
    EXPECT_EQ(playByName(), 2);
    soundState().kit = &platform::GameMixer();
}

// F12 while events wait for typed text: the fields they wait in close with the old game, so no
// typing goes into them and the system's text input is off in the new one.
TEST_F(GameLoopTest, AReturnToTheTitleClosesTheTextEntriesTheOldGameWaitedIn) {
    platform::ScriptedTextEntryKit kit;
    ctx().textEntryKit = &kit;
    ctx().appState.GameState = 1;
    SizeVariableStore(ctx().variableStore);
    // The main context waits in the entry that its string operation opened (code 122: a text entry
    // into string variable 0).
    std::vector<EventCommand> list = {writer::Command({122, 3000000, 3, 10}),
                                      writer::Command({EndOfCommands})};
    EventInterpreter& main = ctx().MainInterpreter;
    main.IsMain = true;
    main.CommandList = &list;
    RunEventInterpreter(main);
    const int mainField = main.TextEntry;
    EXPECT_NE(mainField, 0);
    EXPECT_EQ(kit.ActiveHandle(), mainField);
    // A parallel page and a parallel common event wait in fields of their own.
    const auto waitInField = [&kit](EventInterpreter& context) {
        context.TextEntry = kit.CreateTextEntry(10, true);
        return context.TextEntry;
    };
    const int pageField =
        waitInField(ctx().gameMap.events.emplace_back().parallelInterpreters.emplace_back());
    const int commonField =
        waitInField(ctx().gameMap.parallelCommonEvents.emplace_back().contexts.emplace_back());

    ctx().gameIni.F12_Reset = 1;
    ctx().input.f12New = true;
    HandleHotkeys();
    EXPECT_EQ(ctx().appState.GameState, 0);
    bool databasesLoaded = false;
    EXPECT_TRUE(ResetPass(*scene, databasesLoaded));
    for (const int field : {mainField, pageField, commonField}) {
        EXPECT_EQ(kit.Field(field), nullptr) << field;
    }
    EXPECT_EQ(kit.ActiveHandle(), 0);
    EXPECT_FALSE(kit.textInputOn);
    ctx().textEntryKit = nullptr;
}

// F12 while the main context waits in a name entry into a database cell: closing the entry writes
// its text back into that cell, which must be the old game's, so the new game's cells hold what
// their files hold.
TEST_F(GameLoopTest, AReturnToTheTitleLeavesTheNewGamesCellsAsTheirFilesHoldThem) {
    TempFolder folder;
    ctx().shell.ExecutableFolder = folder.WithSlash();
    // User and Variable database type 0: one record whose item 0 is a text.
    Database& user = ctx().UserDatabase;
    AddType(user, {2}, 1);
    SetDatabaseText(user, 0, 0, 0, "Hero");
    AddType(ctx().VariableDatabase, {2}, 1);
    SetDatabaseText(ctx().VariableDatabase, 0, 0, 0, "Sword");
    const std::filesystem::path data = folder.Path() / "Data";
    writer::WriteDatabaseFiles(data, SystemDatabaseStem, ctx().SystemDatabase);
    writer::WriteDatabaseFiles(data, UserDatabaseStem, user);
    writer::WriteDatabaseFiles(data, VariableDatabaseStem, ctx().VariableDatabase);
    services.onCall = [](const std::string& call) {
        if (call == "LoadDatabases(0)") {
            LoadDatabases(false);
        } else if (call == "LoadDatabaseFiles(BasicData/CDataBase)") {
            LoadDatabaseFiles(ctx().VariableDatabase, VariableDatabaseStem);
        }
    };
    platform::ScriptedTextEntryKit kit;
    ctx().textEntryKit = &kit;
    using Cells = std::pair<std::string, std::string>;
    const auto cells = [] {
        return Cells(GetDatabaseText(ctx().UserDatabase, 0, 0, 0),
                     GetDatabaseText(ctx().VariableDatabase, 0, 0, 0));
    };
    const Cells inFiles("Hero", "Sword");
    struct Case {
        const char* name;
        int32_t target;
        Cells waiting;
    };
    for (const Case& c : {Case{"User database 0:0:0", 1000000000, {"", "Sword"}},
                          Case{"Variable database 0:0:0", 1100000000, {"Hero", ""}}}) {
        SCOPED_TRACE(c.name);
        ctx().appState.GameState = 1;
        SizeVariableStore(ctx().variableStore);
        // Code 122: a text entry of up to 10 characters into the cell, which it empties.
        std::vector<EventCommand> list = {writer::Command({122, c.target, 3, 10}),
                                          writer::Command({EndOfCommands})};
        EventInterpreter& main = ctx().MainInterpreter;
        main.IsMain = true;
        main.CommandList = &list;
        RunEventInterpreter(main);
        ASSERT_NE(main.TextEntry, 0);
        EXPECT_EQ(cells(), c.waiting);

        ctx().input = InputState();
        ctx().input.f12New = true;
        HandleHotkeys();
        ASSERT_EQ(ctx().appState.GameState, 0);
        bool databasesLoaded = false;
        EXPECT_TRUE(ResetPass(*scene, databasesLoaded));
        EXPECT_EQ(cells(), inFiles);
    }
    ctx().textEntryKit = nullptr;
}

// The title's events read why the game came back to them: the cause outlives the state that
// the reset pass makes afresh.
TEST_F(GameLoopTest, TheNewGameReadsTheCauseOfItsReturnToTheTitle) {
    std::vector<EventCommand> toTitle = {writer::Command({174}), writer::Command({EndOfCommands})};
    const auto byF12 = [] {
        ctx().gameIni.F12_Reset = 1;
        ctx().input = InputState();
        ctx().input.f12New = true;
        HandleHotkeys();
    };
    const auto byCommand = [&toTitle] {
        EventInterpreter& main = ctx().MainInterpreter;
        main.IsMain = true;
        main.CommandList = &toTitle;
        RunEventInterpreter(main);
    };
    struct Case {
        const char* name;
        std::function<void()> returnToTitle;
        int32_t cause;
    };
    for (const Case& c : {Case{"F12", byF12, 1}, Case{"command 174", byCommand, 2}}) {
        SCOPED_TRACE(c.name);
        ctx().appState.GameState = 1;
        ctx().appState.ResetCause = 0;
        c.returnToTitle();
        ASSERT_EQ(ctx().appState.GameState, 0);
        bool databasesLoaded = false;
        EXPECT_TRUE(ResetPass(*scene, databasesLoaded));
        EXPECT_EQ(GameSystemValue(ctx().variableStore, 120), c.cause);
    }
}

int32_t StateScript(MapScene& scene);
std::vector<int32_t> scriptedStates;

// A scene of state 1 that plays the next scripted state.
int32_t StateScript(MapScene&) {
    ctx().appState.GameState = scriptedStates.front();
    scriptedStates.erase(scriptedStates.begin());
    return 0;
}

TEST_F(GameLoopTest, StateZeroRunsTheResetPassAgainAndMinusOneEndsTheLoop) {
    scene->SceneTable[1] = StateScript;
    scriptedStates = {0, 0, -1};
    bool databasesLoaded = true;
    RunGameStateLoop(*scene, databasesLoaded);
    EXPECT_TRUE(scriptedStates.empty());
    // The pass at start and one for each return to the title.
    EXPECT_EQ(services.Only({"LoadCommonEvents"}).size(), 3u);
    // Returning to the title reads the databases again, also outside test play.
    EXPECT_EQ(services.Only({"LoadDatabases"}).size(), 2u);
    EXPECT_EQ(ctx().appState.GameState, -1);
}

TEST_F(GameLoopTest, AQuitRequestEndsTheLoopBeforeTheScene) {
    scene->SceneTable[1] = StateScript;
    scriptedStates = {1};
    services.quit = true;
    bool databasesLoaded = true;
    RunGameStateLoop(*scene, databasesLoaded);
    EXPECT_EQ(scriptedStates.size(), 1u);
    EXPECT_EQ(ctx().appState.GameState, 1);
}

TEST_F(GameLoopTest, OutsideAReplayARecordingStartsAnewAndAReplaySetsItsSeed) {
    ctx().randomGenerator.state = 777;
    ctx().randomGenerator.seeded = true;
    ctx().inputReplay.codes = {250, 12, 12};
    ctx().inputReplay.values = {5, 1, 2};
    bool databasesLoaded = false;
    ResetPass(*scene, databasesLoaded);
    EXPECT_THAT(ctx().inputReplay.codes, ElementsAre(250));
    EXPECT_THAT(ctx().inputReplay.values, ElementsAre(777));

    ctx().ReplayPlaying = true;
    ctx().inputReplay.codes = {250, 12};
    ctx().inputReplay.values = {4242, 1};
    ResetPass(*scene, databasesLoaded);
    EXPECT_EQ(ctx().randomGenerator.state, 4242u);
    EXPECT_THAT(ctx().inputReplay.codes, ElementsAre(250, 12));
}

} // namespace
