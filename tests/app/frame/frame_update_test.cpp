#include "app/context.h"
#include "app/frame/frame_drawing.h"
#include "app/frame/frame_update.h"
#include "app/frame/map_scene.h"
#include "app/frame/sprite_rows.h"
#include "app/recording_services.h"
#include "data/database_access.h"
#include "data/message_box_records.h"
#include "platform/os/message_box.h"
#include "platform/video_environment.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "shell/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

constexpr const char* kCharactersAndUpperRows = "<characters and upper rows>";

// The draws of the character rows collapsed into one entry: their order is a subject of its own.
Calls WithCharacterRowsCollapsed(const Calls& calls) {
    Calls collapsed;
    for (const std::string& call : calls) {
        const bool rowItem =
            call == "DrawCharacterSprite" || call.rfind("DrawMapLayers(1,", 0) == 0;
        if (!rowItem) {
            collapsed.push_back(call);
        } else if (collapsed.empty() || collapsed.back() != kCharactersAndUpperRows) {
            collapsed.push_back(kCharactersAndUpperRows);
        }
    }
    return collapsed;
}

const Calls kDrawing = {
    "ApplyScreenFilter(0)", "DrawPanorama",          "DrawMapLayers(0,0)",  "DrawPictureLayer(-1)",
    "ApplyScreenTone(0,0)", kCharactersAndUpperRows, "DrawMapLayers(2,0)",  "DrawFog",
    "ApplyScreenTone(1,0)", "ApplyScreenFilter(1)",  "CaptureScreen(1)",    "DrawPictureLayer(0)",
    "DrawMessageWindow",    "DrawChoiceWindow",      "DrawPictureLayer(1)", "DrawScreenTransition",
    "ApplyScreenFilter(2)"};

Calls Joined(Calls first, const Calls& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A 640 x 480 game with 32-pixel tiles on the default 20 x 15 map, which is loaded already.
class FrameUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        SetFormatVersion(231);
        ctx().appState.GameState = 1;
        scene = std::make_unique<MapScene>(services, clock);
        ctx().gameMap.CurrentMapId = 1;
        ctx().mapFrame.TransferMapId = 1;
        scene->pacing.DrawThisFrame = true;
        services.Clear();
    }
    void TearDown() override {
        scene.reset();
        ResetContext();
    }

    static void SetFormatVersion(int16_t version) { ctx().basicSettings.shorts[15] = version; }

    Calls Frame() {
        services.Clear();
        UpdateMapSceneFrame(*scene);
        return WithCharacterRowsCollapsed(services.calls);
    }

    RecordingServices services;
    platform::ManualClock clock;
    std::unique_ptr<MapScene> scene;
};

TEST_F(FrameUpdateTest, FormatsFrom231MoveThePlayerBeforeTheWindowsAndDrawInLayerOrder) {
    // Two running parallel common events, in the map's order.
    ctx().gameMap.parallelCommonEvents = {{4, {}}, {2, {}}};
    const Calls update = {"UpdateGameMap",
                          "UpdatePlayer(0,1)",
                          "UpdatePanoramaScroll",
                          "UpdateFogScroll",
                          "RunEventInterpreter",
                          "RunParallelCommonEvent(4)",
                          "RunParallelCommonEvent(2)",
                          "UpdatePlayer(1,0)",
                          "UpdateChoiceWindow",
                          "UpdateMessageWindow",
                          "UpdatePictures",
                          "UpdateSoundFades",
                          "UpdateScreenTone",
                          "FlushSaveWrites"};
    EXPECT_THAT(Frame(), ElementsAreArray(Joined(update, kDrawing)));
    EXPECT_TRUE(scene->pacing.FlipPending);
    EXPECT_EQ(scene->pacing.DrawAccumulator, 0.0f);
}

TEST_F(FrameUpdateTest, FormatsUpTo230ScrollPanoramaAndFogLast) {
    SetFormatVersion(230);
    const Calls update = {"UpdateGameMap",      "RunEventInterpreter", "UpdatePlayer(1,1)",
                          "UpdateChoiceWindow", "UpdateMessageWindow", "UpdatePictures",
                          "UpdateSoundFades",   "UpdateScreenTone",    "UpdatePanoramaScroll",
                          "UpdateFogScroll",    "FlushSaveWrites"};
    EXPECT_THAT(Frame(), ElementsAreArray(Joined(update, kDrawing)));
}

TEST_F(FrameUpdateTest, WhileTheWindowIsActiveTheCursorLockIsAppliedBeforeTheTone) {
    ctx().input.memory.activeBefore = true;
    const Calls calls = Frame();
    const auto clip = std::find(calls.begin(), calls.end(), "ClipMouseCursor(-1)");
    ASSERT_NE(clip, calls.end());
    EXPECT_EQ(*std::prev(clip), "UpdateSoundFades");
    EXPECT_EQ(*std::next(clip), "UpdateScreenTone");
}

TEST_F(FrameUpdateTest, AFrameWithoutItsDrawingTurnUpdatesOnly) {
    scene->pacing.DrawThisFrame = false;
    scene->pacing.FlipPending = true;
    const Calls calls = Frame();
    EXPECT_EQ(calls.back(), "FlushSaveWrites");
    EXPECT_FALSE(scene->pacing.FlipPending);

    // A held screen keeps its last picture although the pacing would draw.
    scene->pacing.DrawThisFrame = true;
    ctx().screenTransition.ScreenHold = 1;
    EXPECT_EQ(Frame().back(), "FlushSaveWrites");
    EXPECT_FALSE(scene->pacing.FlipPending);
}

TEST_F(FrameUpdateTest, ALoadDuringTheFrameEndsItBeforeThePlayerInputAndTheDrawing) {
    services.onCall = [](const std::string& call) {
        if (call == "UpdateFogScroll") {
            ctx().interpreterRun.GameLoadedThisFrame = true;
        }
    };
    // The interpreters run and stop at once; the frame ends after them.
    EXPECT_THAT(Frame(), ElementsAre("UpdateGameMap", "UpdatePlayer(0,1)", "UpdatePanoramaScroll",
                                     "UpdateFogScroll", "RunEventInterpreter"));

    // The end of the game stops the older order right after the map's update as well.
    SetFormatVersion(230);
    ctx().interpreterRun.GameLoadedThisFrame = false;
    services.onCall = [](const std::string& call) {
        if (call == "UpdateGameMap") {
            ctx().appState.GameState = -1;
        }
    };
    EXPECT_THAT(Frame(), ElementsAre("UpdateGameMap", "RunEventInterpreter"));
}

TEST_F(FrameUpdateTest, WithoutTheMapDisplayWindowsAndPicturesAreStillDrawn) {
    ctx().activeGameState.screen.MapDisplayOn = 0;
    services.captureResult = 1;
    const Calls calls = Frame();
    const Calls drawing(std::find(calls.begin(), calls.end(), "ApplyScreenFilter(0)"), calls.end());
    EXPECT_THAT(drawing,
                ElementsAre("ApplyScreenFilter(0)", "ApplyScreenTone(1,0)", "ApplyScreenFilter(1)",
                            "CaptureScreen(1)", "ReleasePictureImage(<MAP_SCREENSHOT>)",
                            "DrawPictureLayer(0)", "DrawMessageWindow", "DrawChoiceWindow",
                            "DrawPictureLayer(1)", "DrawScreenTransition", "ApplyScreenFilter(2)"));
}

TEST_F(FrameUpdateTest, WhileATransitionWaitsForItsCaptureOnlyItAndTheFiltersRun) {
    ctx().screenTransition.CaptureRequest = 1;
    ctx().mapFrame.CharacterGraphicsChanged = 1;
    const Calls calls = Frame();
    const Calls drawing(std::find(calls.begin(), calls.end(), "ApplyScreenFilter(0)"), calls.end());
    EXPECT_THAT(drawing, ElementsAre("ApplyScreenFilter(0)", "DrawScreenTransition",
                                     "ApplyScreenFilter(2)"));
    EXPECT_EQ(ctx().mapFrame.CharacterGraphicsChanged, 0);
}

TEST_F(FrameUpdateTest, ChangedCharacterGraphicsReloadUntilAFrameIsDrawn) {
    ctx().gameMap.events.resize(2);
    ctx().mapFrame.CharacterGraphicsChanged = 1;
    scene->pacing.DrawThisFrame = false;
    RebuildCharacterSprites(*scene);
    Frame();
    EXPECT_EQ(services.Only({"LoadCharacterSprite"}).size(), 2u);
    Frame();
    EXPECT_EQ(services.Only({"LoadCharacterSprite"}).size(), 2u);
    scene->pacing.DrawThisFrame = true;
    Frame();
    Frame();
    EXPECT_TRUE(services.Only({"LoadCharacterSprite"}).empty());
}

TEST_F(FrameUpdateTest, RebuiltSpritesLoadThePlayersOverlaysAgain) {
    ctx().player.overlaysChanged = 0;
    RebuildCharacterSprites(*scene);
    EXPECT_EQ(ctx().player.overlaysChanged, 1);
}

TEST_F(FrameUpdateTest, TheFirstFrameAfterAResetTransfersToTheStartMap) {
    ctx().gameMap.CurrentMapId = -1;
    ctx().mapFrame.TransferMapId = 3;
    ctx().mapFrame.TransferX = 20;
    ctx().mapFrame.TransferY = 14;
    UpdateMapSceneFrame(*scene);
    const Calls transfer(services.calls.begin(),
                         std::find(services.calls.begin(), services.calls.end(), "GatherParty") +
                             1);
    EXPECT_THAT(WithCharacterRowsCollapsed(transfer),
                ElementsAre("FreeIdleSounds(0)", "LoadMap(3)", "PlayMapSound",
                            "PlaceCharacter(20,14,1)", "UpdateGameMap", "ClearGraphicCache",
                            kCharactersAndUpperRows, "ConstructTilemapDrawer", "GatherParty"));
    EXPECT_EQ(ctx().gameMap.CurrentMapId, 3);
    EXPECT_EQ(ctx().player.cellX, 20);
    EXPECT_EQ(ctx().player.partyMembers[4].cellY, 14);
    // On a 20 x 15 map with a 640 x 480 screen the camera cannot move.
    EXPECT_EQ(ctx().gameMap.CameraX, 0);
    EXPECT_EQ(ctx().gameMap.CameraY, 0);
}

TEST_F(FrameUpdateTest, ATransferToTheCurrentMapOnlyPlacesThePlayerAndTheCamera) {
    ctx().player.followFlag = 1;
    ctx().player.nextStep = 6;
    ctx().player.stepCounter = 9;
    ctx().mapFrame.TransferPending = 1;
    ctx().mapFrame.TransferX = 4;
    ctx().mapFrame.TransferY = 6;
    TransferMap(*scene);
    EXPECT_THAT(services.calls,
                ElementsAre("PlaceCharacter(4,6,1)", "UpdateGameMap", "GatherParty"));
    EXPECT_EQ(ctx().mapFrame.TransferPending, 0);
    EXPECT_EQ(ctx().player.heldStep, 6);
    EXPECT_EQ(ctx().player.stepCounter, 0);
    EXPECT_EQ(ctx().player.lastDirection, -1);
}

TEST_F(FrameUpdateTest, AMapThatEndsTheGameStopsTheTransfer) {
    ctx().mapFrame.TransferMapId = 2;
    services.onCall = [](const std::string& call) {
        if (call == "LoadMap(2)") {
            ctx().appState.GameState = -1;
        }
    };
    TransferMap(*scene);
    EXPECT_THAT(services.calls, ElementsAre("FreeIdleSounds(0)", "LoadMap(2)"));
}

TEST(TransferCamera, CentresOnTheCellWithinTheMapUnlessItLoops) {
    struct Case {
        int32_t cell, tileSize, view, offset, mapTiles;
        bool loops;
        int32_t camera;
    };
    const Case cases[] = {
        // 20 x 15 map, 640-pixel view: (42 x 32 - 2 x 640) = 64, clamped to 0 .. 0.
        {20, 32, 640, 0, 20, false, 0},
        {20, 32, 640, 0, 20, true, 64},
        {20, 32, 640, 0, 40, false, 64},
        {0, 32, 640, 0, 40, false, 0},
        {78, 32, 640, 0, 40, false, 4 * (40 * 32 - 640)},
        // A screen offset of 10 pixels moves the wanted position by 40 quarter pixels.
        {40, 32, 640, 10, 40, false, 82 * 32 - 2 * (640 + 20)},
        // An offset near the largest number wraps: 2 x 2,147,483,632 is -32 in 32 bits.
        {20, 32, 640, 2147483632, 20, true, 42 * 32 - 2 * (640 - 32)},
        // A map narrower than the view keeps the camera at 0.
        {4, 16, 320, 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransferCameraPosition(c.cell, c.tileSize, c.view, c.offset, c.mapTiles, c.loops),
                  c.camera)
            << c.cell << " on " << c.mapTiles << " tiles";
    }
}

TEST_F(FrameUpdateTest, TheSceneRefreshRebuildsWindowsSpritesSoundsAndCommonEvents) {
    ctx().appState.SceneRefreshPending = true;
    ctx().interpreterRun.GameLoadedThisFrame = true;
    ctx().activeGameState.Sound.currentBgmId = 2;
    ctx().activeGameState.Sound.currentBgsId = 1;
    ctx().SoundListSizes = {5, 5};
    const Calls calls = Frame();
    const Calls refresh(calls.begin(), std::find(calls.begin(), calls.end(), "UpdatePlayer(0,1)"));
    EXPECT_THAT(refresh,
                ElementsAre("CloseChoiceWindow", "ClearGraphicCache", kCharactersAndUpperRows,
                            "ConstructTilemapDrawer", "LoadChoiceWindowGraphics",
                            "CloseMessageWindow", "LoadMessageWindowGraphics",
                            "PlayChannelSound(0,2,20,0,-1)", "PlayChannelSound(1,1,20,0,-1)",
                            "LoadCommonEvents(BasicData/CommonEvent.dat)", "AccelerateCommonEvents",
                            "SetupEventInterpreter(1)", "UpdateGameMap", "UpdateGameMap"));
    EXPECT_FALSE(ctx().appState.SceneRefreshPending);
    EXPECT_FALSE(ctx().interpreterRun.GameLoadedThisFrame);
    EXPECT_EQ(ctx().activeGameState.Sound.currentBgmId, -100)
        << "the recording fake starts nothing, so the placeholder stays";
    // The frame goes on and is drawn.
    EXPECT_EQ(calls.back(), "ApplyScreenFilter(2)");
}

// The map update of the scene refresh switches an event to the page that the loaded variables
// choose, but the event keeps the look and movement it was saved with; the frame's own map update
// after it finds nothing more to change.
TEST_F(FrameUpdateTest, TheSceneRefreshSwitchesPagesButKeepsWhatTheEventsWereSavedWith) {
    constexpr VariableId kNormal0 = 2000000;
    ctx().variableStore.variableGroups.resize(1);
    ctx().variableStore.variableGroups[0].assign(20, 0);
    MapEventData data;
    data.id = 1;
    data.x = 2;
    data.y = 2;
    data.pages.push_back(data.pages.front());
    EventPage& second = data.pages[1];
    second.graphicFile = "second.png";
    second.graphicBytes = {2, 1, 200, 0};
    second.route.options[2] = 5;
    second.conditionFlags[0] = 1 | (2 << 4); // normal variable 0 = 1
    second.conditionLeft[0] = kNormal0;
    second.conditionRight[0] = 1;
    ctx().gameMap.events.emplace_back(1, data);
    Game_Event& event = ctx().gameMap.events.back();
    ASSERT_EQ(event.currentPage, 0);
    event.SetCharacterGraphic("saved.png");
    event.opacity = 90;
    event.moveSpeed = 6;
    SetVariable(ctx().variableStore, kNormal0, 1);
    ctx().gameMap.EventRefreshRequest = true;
    ctx().appState.SceneRefreshPending = true;

    Frame();
    EXPECT_EQ(event.currentPage, 1);
    EXPECT_EQ(event.graphicFile, "saved.png");
    EXPECT_EQ(event.opacity, 90);
    EXPECT_EQ(event.moveSpeed, 6);
    EXPECT_EQ(ctx().mapFrame.RefreshAfterLoadFlag, 0);
}

// Common events that cannot be read do not stop the refresh: a missing or damaged file the loader
// has reported, a wrong version or end byte is reported here, naming the file as the player knows
// it; the refresh goes on to compile what the list holds.
TEST_F(FrameUpdateTest, TheSceneRefreshNamesCommonEventsOfAWrongVersionAndGoesOn) {
    std::vector<std::string> boxes;
    RecordMessageBoxes(boxes);
    ctx().shell.DataFolder = "Data/";
    const std::string damaged = DamagedCommonEventsBox("Data/BasicData/CommonEvent.dat");
    const std::pair<int32_t, std::vector<std::string>> cases[] = {{0, {}}, {-1, {damaged}}};
    for (const auto& [result, expectedBoxes] : cases) {
        boxes.clear();
        services.commonEventsResult = result;
        ctx().appState.SceneRefreshPending = true;
        const Calls calls = Frame();
        const auto loaded =
            std::find(calls.begin(), calls.end(), "LoadCommonEvents(BasicData/CommonEvent.dat)");
        ASSERT_NE(loaded, calls.end()) << result;
        EXPECT_EQ(*(loaded + 1), "AccelerateCommonEvents") << result;
        EXPECT_EQ(boxes, expectedBoxes) << result;
        EXPECT_EQ(calls.back(), "ApplyScreenFilter(2)") << "the frame is drawn; " << result;
    }
    platform::SetMessageBoxRecorder({});
}

TEST_F(FrameUpdateTest, ASoundPlayedByFileGetsARecordAfterTheDefinedEntries) {
    // System database type 1 (BGM) with 3 defined entries and 10 spare records.
    Database& system = ctx().SystemDatabase;
    system.types.resize(3);
    system.definitions.resize(3);
    const int32_t kinds[] = {2, 1, 1, 1};
    BuildItemCodes(system, 1, kinds, 4, {});
    SetDataCount(system, 1, 13);
    ctx().SoundListSizes = {3, 0};
    ctx().spareSoundCursors = {9, 4, 0};
    ActiveGameState& state = ctx().activeGameState;
    state.Sound.currentBgmId = -3;
    state.Sound.bgmFileName = "Battle.ogg";
    state.Sound.savedBgmVolume = 80;
    state.Sound.savedBgmSpeed = 120;
    state.Sound.savedBgmLoopItem = 5;
    state.Sound.currentBgsId = 7; // beyond the BGS list, without a file name: nothing plays
    ctx().appState.SceneRefreshPending = true;

    Frame();
    EXPECT_THAT(services.Only({"LoadSoundFile", "PlayChannelSound"}),
                ElementsAre("LoadSoundFile(0,3,Battle.ogg)", "PlayChannelSound(0,3,20,0,-1)",
                            "PlayChannelSound(1,-1,20,0,-1)"));
    EXPECT_EQ(GetDatabaseText(system, 1, 3, 0), "Battle.ogg");
    EXPECT_EQ(GetDatabaseNumber(system, 1, 3, 1), 80);
    EXPECT_EQ(GetDatabaseNumber(system, 1, 3, 3), 5);
    // The BGM counts as a play by file name: its cursor moves on by one, past the last spare
    // entry, so that the next play by name does not take the entry that now plays. The BGS
    // played nothing.
    EXPECT_EQ(ctx().spareSoundCursors[0], 10);
    EXPECT_EQ(ctx().spareSoundCursors[1], 4);
}

TEST_F(FrameUpdateTest, TheFrameCountsModuloTenMillionAndStepsTheTransitionTimers) {
    ctx().activeGameState.time.FrameCounter = 9999999;
    ctx().shell.FrameStep = 2;
    ctx().screenTransition.TransitionTimer = 5;
    Frame();
    EXPECT_EQ(ctx().activeGameState.time.FrameCounter, 0);
    EXPECT_EQ(ctx().screenTransition.TransitionTimer, 3);
    EXPECT_EQ(ctx().screenTransition.TransitionRemaining, 1);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(ctx().screenTransition.TransitionTimer, -10);
    EXPECT_EQ(ctx().screenTransition.TransitionRemaining, -10);
}

// A save or an event may hold any counter and any transition time.
TEST_F(FrameUpdateTest, ACounterAndATransitionTimerOfAnySizeStepIntoTheirRanges) {
    struct Case {
        int32_t counter;
        int32_t nextCounter;
        int32_t timer;
        int32_t nextTimer;
        int32_t remaining;
    };
    const Case cases[] = {
        {INT32_MAX, 7483648, INT32_MAX, INT32_MAX - 2, INT32_MAX - 4},
        {INT32_MIN, 2516353, INT32_MIN, -10, -10},
        {-5, 9999996, INT32_MIN + 1, -10, -10},
        {-1, 0, 12, 10, 8},
    };
    ctx().shell.FrameStep = 2;
    for (const Case& c : cases) {
        ctx().activeGameState.time.FrameCounter = c.counter;
        ctx().screenTransition.TransitionTimer = c.timer;
        Frame();
        EXPECT_EQ(ctx().activeGameState.time.FrameCounter, c.nextCounter) << c.counter;
        EXPECT_EQ(ctx().screenTransition.TransitionTimer, c.nextTimer) << c.timer;
        EXPECT_EQ(ctx().screenTransition.TransitionRemaining, c.remaining) << c.timer;
    }
}

TEST_F(FrameUpdateTest, TheCameraIsCopiedInPixelsRoundedTowardZero) {
    ctx().gameMap.CameraX = -7;
    ctx().gameMap.CameraY = 130;
    Frame();
    EXPECT_EQ(scene->MapCameraX, -1);
    EXPECT_EQ(scene->MapCameraY, 32);
}

// The drawing on a real game screen.
class FrameDrawingTest : public FrameUpdateTest {
protected:
    void SetUp() override {
        FrameUpdateTest::SetUp();
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open({.title = "frame", .width = 64, .height = 48}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, 64, 48, error);
        ASSERT_TRUE(screen) << error;
        SetMainWindow(window.get(), screen.get());
        ctx().shell.ScreenWidth = 64;
        ctx().shell.ScreenHeight = 48;
    }
    void TearDown() override {
        SetMainWindow(nullptr, nullptr);
        screen.reset();
        window.reset();
        FrameUpdateTest::TearDown();
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
};

TEST_F(FrameDrawingTest, AnEmptySceneIsAClearedScreen) {
    screen->ClearDrawTarget({200, 50, 50});
    DrawFrame(*scene);
    const platform::RgbaImage pixels = screen->ReadPixels();
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {32, 24}}) {
        EXPECT_EQ(pixels.At(x, y), (std::array<uint8_t, 4>{0, 0, 0, 255})) << x << "," << y;
    }
}

TEST_F(FrameDrawingTest, TheFlashCoversTheScreenAtItsStrengthInItsClampedColour) {
    ActiveGameState& state = ctx().activeGameState;
    state.screen.FlashColour = {300, 0, -5};
    state.screen.FlashTimeLeft = 10;
    state.screen.FlashDuration = 20;
    // A dark tone lowers the map's brightness but not the flash's.
    state.screen.ToneNow = {-200, -200, -200};
    DrawFrame(*scene);
    const auto pixel = screen->ReadPixels().At(10, 10);
    EXPECT_NEAR(pixel[0], 127, 2);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);

    // Without a length the flash is drawn whole instead of dividing by zero.
    state.screen.FlashDuration = 0;
    state.screen.FlashTimeLeft = 1;
    DrawFrame(*scene);
    EXPECT_EQ(screen->ReadPixels().At(63, 47), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

// Characters of a 640 x 480 game with 32-pixel tiles: a tile spans 8 rows of 4 pixels.
class SpriteRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetContext(); }
    void TearDown() override { ResetContext(); }

    static Game_Event& AddEvent(int32_t halfTileY, bool below, bool above) {
        Game_Event& event = ctx().gameMap.events.emplace_back();
        event.PlaceCharacter(0, halfTileY, 1);
        event.belowPlayer = below;
        event.abovePlayer = above;
        return event;
    }

    static std::vector<int32_t> ReadAll(SpriteRowTable& table, int32_t startY) {
        std::vector<int32_t> codes;
        for (int guard = 0; guard < 10000; ++guard) {
            codes.push_back(NextSpriteRowItem(table, startY));
            if (codes.back() == EndDrawCode) {
                break;
            }
        }
        return codes;
    }
};

TEST_F(SpriteRowsTest, CharactersInterleaveWithTheUpperRowsByLayerAndFootLine) {
    ctx().player.PlaceCharacter(0, 8, 1); // foot line at y 144: row 36
    ctx().player.GatherParty();
    AddEvent(8, false, false); // 0: beside the player
    AddEvent(8, false, true);  // 1: above the upper tiles
    AddEvent(8, true, false);  // 2: below the player
    AddEvent(2, false, false); // 3: foot line at y 48, row 12
    SpriteRowTable table;
    BuildSpriteRows(table);

    std::vector<int32_t> expected = {2, -999, -1000, 3, -1001, -1002, -1003,
                                     // The player covers whoever shares its row.
                                     0, -15, -14, -13, -12, -11, -10};
    // A map no taller than the screen gets two tiles' rows more: upper rows up to 17.
    for (int32_t row = 4; row <= 17; ++row) {
        expected.push_back(MapRowDrawCode - row);
    }
    expected.push_back(1);
    expected.push_back(EndDrawCode);
    EXPECT_THAT(ReadAll(table, 0), ElementsAreArray(expected));
}

TEST_F(SpriteRowsTest, FarAndNegativeCharactersAreLeftOutButThePlayerNever) {
    const auto charactersRead = [](SpriteRowTable& table) {
        std::vector<int32_t> characters;
        for (int32_t code : ReadAll(table, 0)) {
            if (code > MapRowDrawCode + 20 && code != EndDrawCode) {
                characters.push_back(code);
            }
        }
        return characters;
    };
    GameMap& map = ctx().gameMap;
    map.data.header.height = 100;
    // Rows beyond (15 + 2) tiles of 8 rows, 136, are too far for events and party members.
    ctx().player.PlaceCharacter(0, 40, 1); // row 164
    ctx().player.GatherParty();
    AddEvent(150, false, false); // row 604
    AddEvent(20, false, false);  // row 84
    SpriteRowTable table;
    BuildSpriteRows(table);
    EXPECT_THAT(charactersRead(table), ElementsAre(1, -10));

    // Seen from far below, an event above the view has a negative row and is left out, while the
    // rows of the party members and the player are raised to 0.
    map.CameraY = 4 * 1000;
    map.events.clear();
    AddEvent(2, false, false);
    for (Game_Character& member : ctx().player.partyMembers) {
        member.PlaceCharacter(0, 0, 1);
    }
    BuildSpriteRows(table);
    EXPECT_THAT(charactersRead(table), ElementsAre(-15, -14, -13, -12, -11, -10));
    EXPECT_EQ(table.layers[1][0].size(), 6u);
}

TEST(SpriteRowHeight, ATileSpansEightRowsOrSixAt48Pixels) {
    EXPECT_EQ(SpriteRowHeight(16), 2);
    EXPECT_EQ(SpriteRowHeight(32), 4);
    EXPECT_EQ(SpriteRowHeight(40), 5);
    EXPECT_EQ(SpriteRowHeight(48), 8);
}

} // namespace
