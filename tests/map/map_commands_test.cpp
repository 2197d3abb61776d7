#include "interpreter/command_dispatcher.h"
#include "map/autotile_shape.h"
#include "map/map_test.h"
#include "normal_variables.h"

#include <climits>

namespace {

class MapCommandsTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MapData map = EmptyMap(20, 15);
        map.events.push_back(EventAt(1, 2, 2));
        map.events.push_back(EventAt(4, 6, 2));
        LoadMap(3, map, 0, 10, 10);
    }

    // Runs one command as map event `mapEvent` (or a common event when -1); the result of the
    // dispatcher and the context.
    static bool Run(EventCommand command, EventInterpreter& context, int32_t mapEvent = 1) {
        list_ = CommandList({std::move(command)});
        context.MapId = 3;
        context.MapEventId = mapEvent;
        context.CommonEventId = mapEvent == -1 ? 0 : -1;
        context.CommandList = &list_;
        context.Line = 0;
        ctx().appState.CommandCount = 0;
        return ExecuteEventCommands(context);
    }

    static inline std::vector<EventCommand> list_;
};

TEST_F(MapCommandsTest, PlayerTransfersAreRequestedAndWaitForThePendingOne) {
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(130, {-1, 3, 4, -1}), context));
    const AppState& app = ctx().appState;
    EXPECT_EQ(app.TransferPending, 1);
    EXPECT_EQ(app.TransferMapId, 3);
    EXPECT_EQ(app.TransferX, 6);
    EXPECT_EQ(app.TransferY, 8);
    EXPECT_EQ(context.WaitCounter, 1);
    EXPECT_FALSE(Run(Command(130, {-1, 1, 1, 5}), context)) << "runs again next frame";
    EXPECT_EQ(app.TransferMapId, 3);

    ctx().appState.TransferPending = 0;
    SetVar(V0, -2);
    Run(Command(130, {V0, 5, 6, 9, 1}), context);
    EXPECT_EQ(app.TransferMapId, 3) << "a resolved -2 keeps the current map";
    EXPECT_EQ(app.TransferX, 5) << "half tiles";

    ctx().appState.TransferPending = 0;
    NumberCell(ctx().SystemDatabase, 7, 2, 0) = 5;
    NumberCell(ctx().SystemDatabase, 7, 2, 1) = 7;
    NumberCell(ctx().SystemDatabase, 7, 2, 2) = V0;
    Run(Command(130, {-10001, 2, 0, 0}), context);
    EXPECT_EQ(app.TransferMapId, 5);
    EXPECT_EQ(app.TransferX, 14);
    EXPECT_EQ(app.TransferY, -4) << "a place's cell may hold a variable";

    ctx().appState.TransferPending = 0;
    SetVar(V0, INT32_MAX);
    Run(Command(130, {-1, V0, 0, -1}), context);
    EXPECT_EQ(app.TransferX, -2) << "a position from a variable wraps as the game's integers do";
}

TEST_F(MapCommandsTest, CharacterTransfersPlaceTheCharacterOnThisMap) {
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(130, {-2, 7, 8, 0}), context));
    EXPECT_EQ(Map().events[0].cellX, 14) << "the running event, in tiles";
    EXPECT_EQ(Map().events[0].cellY, 16);
    EXPECT_EQ(ctx().appState.TransferPending, 0);
    Run(Command(130, {4, 3, 5, 0, 1}), context);
    EXPECT_EQ(Map().events[1].cellX, 3) << "event 4, in half tiles";
    Run(Command(130, {99, 3, 5, 0}), context);
    Run(Command(130, {-1000, 3, 5, 0}), context);
    EXPECT_EQ(Reports(), 0u) << "a missing character or a reference of -1000 does nothing";
}

TEST_F(MapCommandsTest, TransfersStartTheirTransitionUnlessAWindowIsOpen) {
    AppState& app = ctx().appState;
    app.TransitionDuration = 12;
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(130, {-1, 3, 4, 5, 0x10}), context));
    EXPECT_EQ(app.TransitionActive, 1);
    EXPECT_EQ(app.TransitionLength, 12);
    EXPECT_EQ(app.TransitionTimer, 12);
    EXPECT_EQ(app.CaptureRequest, 0);

    app.TransferPending = 0;
    EXPECT_FALSE(Run(Command(130, {-1, 3, 4, 5}), context)) << "waits while a transition runs";
    EXPECT_EQ(app.TransferPending, 0);

    app.TransitionActive = 0;
    app.TransitionLength = -1;
    app.WindowBusy = 1;
    EXPECT_TRUE(Run(Command(130, {-1, 3, 4, 5, 0x10}), context));
    EXPECT_EQ(app.TransitionActive, 0) << "an open window takes the transfer without a transition";

    app.TransferPending = 0;
    app.WindowBusy = 0;
    EXPECT_TRUE(Run(Command(130, {-2, 1, 1, 0, 0x21}), context)) << "a character move, too";
    EXPECT_EQ(app.CaptureRequest, 1);
    EXPECT_EQ(app.TransitionActive, 1);

    // The event waits while the old screen fades over an empty one.
    list_ = CommandList({Command(121, {V0, V0, 5, 0})});
    context.CommandList = &list_;
    context.Line = 0;
    context.Ready = true;
    context.WaitCounter = 0;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 0);
    app.CaptureRequest = 0;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 5);
}

TEST_F(MapCommandsTest, TransitionCommandsCaptureAndBeginOnce) {
    AppState& app = ctx().appState;
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(160, {-1, 7 | (1 << 16)}), context));
    EXPECT_EQ(app.TransitionDuration, 7) << "the setting reaches the transitions";
    EXPECT_EQ(app.TransitionWaitFlag, 1);
    EXPECT_EQ(app.PlainFade, 1);

    app.WindowBusy = 1;
    EXPECT_FALSE(Run(Command(161, {}), context)) << "prepare waits for the window";
    app.WindowBusy = 0;
    EXPECT_TRUE(Run(Command(161, {}), context));
    EXPECT_EQ(app.ScreenHold, 1) << "the captured screen stays until the transition begins";

    EXPECT_TRUE(Run(Command(162, {}), context));
    EXPECT_EQ(app.ScreenHold, 0);
    EXPECT_EQ(app.TransitionActive, 1);
    EXPECT_EQ(app.TransitionLength, 7);
    EXPECT_FALSE(Run(Command(162, {}), context)) << "waits while a transition runs";

    app.TransitionActive = 0;
    EXPECT_TRUE(Run(Command(162, {}), context)) << "captures by itself without a prepare";
    EXPECT_EQ(app.TransitionActive, 1);
    EXPECT_EQ(app.ScreenHold, 0);
}

TEST_F(MapCommandsTest, EraseEventFadesOtherEventsAndEndsItsOwn) {
    EventInterpreter context;
    EXPECT_FALSE(Run(Command(173, {4, 10}), context)) << "the next command waits a frame";
    EXPECT_EQ(context.Line, 1);
    EXPECT_EQ(Map().events[1].eraseTotal, 10);
    EXPECT_EQ(Map().events[1].eraseStartOpacity, 255);

    EXPECT_TRUE(Run(Command(173, {-1, -4}), context));
    EXPECT_EQ(Map().events[0].eraseTotal, 0) << "negative frames count as 0";
    EXPECT_EQ(Map().events[0].opacity, 0);
    EXPECT_EQ(context.CommandList, nullptr) << "the running event ended";

    Run(Command(173, {-1, 5}), context, -1);
    EXPECT_TRUE(LogHolds("temporary elimination of common event not allowed"));
}

TEST_F(MapCommandsTest, SetMoveRouteGivesAForcedRouteAndCanWaitForIt) {
    EventInterpreter context;
    EventCommand command = Command(201, {4});
    MoveRoute route;
    route.options = {0, 3, 3, 3, 3, 4};
    MoveRouteCommand step;
    step.code = 2; // right
    route.commands = {step};
    command.route = {route};
    EXPECT_TRUE(Run(command, context));
    Game_Event& event = Map().events[1];
    EXPECT_EQ(event.forcedRouteActive, 1);
    EXPECT_EQ(event.cellX, 13) << "the first step happens at once";
    EXPECT_EQ(context.AwaitedCharacter, 4);
    Run(Command(201, {-7}), context);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(MapCommandsTest, MapChipsPaintAndReshapeAutotiles) {
    // Painting autotile 5 (chip 5) into a 3 x 3 block of base tiles.
    for (int32_t x = 0; x < 20; ++x) {
        for (int32_t y = 0; y < 15; ++y) {
            TileAt(Map().data, 0, x, y) = 0;
        }
    }
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(242, {1, 5, 5, 3, 3, 5}), context));
    EXPECT_EQ(TileAt(Map().data, 0, 6, 6), 604444);
    EXPECT_EQ(TileAt(Map().data, 0, 5, 5), 600214);
    EXPECT_EQ(TileAt(Map().data, 0, 6, 5), 602244);
    EXPECT_EQ(TileAt(Map().data, 0, 4, 4), 0) << "base tiles around stay";

    Run(Command(242, {1, 0, 0, 1, 1, 5}), context);
    EXPECT_EQ(TileAt(Map().data, 0, 0, 0), 604120) << "the map's edges count as the same";

    Run(Command(242, {4, 0, 0, 1, 1, 8}), context);
    Run(Command(242, {1, 20, 0, 1, 1, 8}), context);
    EXPECT_EQ(TileAt(Map().data, 0, 0, 0), 604120) << "a bad layer or corner paints nothing";
    Run(Command(242, {2, 18, 13, 9, 9, 8}), context);
    EXPECT_EQ(TileAt(Map().data, 1, 19, 14), 8 + 24 - 32) << "clipped to the map";
}

TEST_F(MapCommandsTest, AutotileShapeDigitsPerQuarter) {
    std::array<bool, 9> all{};
    all.fill(true);
    EXPECT_EQ(ComputeAutotileShape(all), 4444);
    std::array<bool, 9> none{};
    EXPECT_EQ(ComputeAutotileShape(none), 0);
    std::array<bool, 9> upAndLeft{};
    upAndLeft[1] = upAndLeft[3] = true;
    EXPECT_EQ(ComputeAutotileShape(upAndLeft), 3120);
}

} // namespace

namespace {

class ScrollCommandTest : public MapCommandsTest {
protected:
    static GameMap& Map() { return ctx().gameMap; }
};

TEST_F(ScrollCommandTest, DistancesInTilesOrPixelsAndTheWaitFlag) {
    ctx().shell.TileSize = 32;
    EventInterpreter context;
    Run(Command(281, {0x100, 2, -1}), context);
    EXPECT_EQ(Map().ScrollRemainingX, 256) << "2 tiles of 32 pixels in quarter pixels";
    EXPECT_EQ(Map().ScrollDirectionX, 6);
    EXPECT_EQ(Map().ScrollRemainingY, 128);
    EXPECT_EQ(Map().ScrollDirectionY, 8);
    EXPECT_TRUE(context.ScrollWait);
    Run(Command(281, {0x200, 2, 0}), context);
    EXPECT_EQ(Map().ScrollRemainingX, 8) << "pixels";
    EXPECT_FALSE(context.ScrollWait) << "a scroll without the wait bit clears it";

    SetVar(V0, INT_MIN);
    Run(Command(281, {0x200, V0, V0}), context);
    EXPECT_EQ(Map().ScrollRemainingX, 0) << "INT_MIN × 4 wraps to 0";
    SetVar(V0, INT_MIN + 1);
    Run(Command(281, {0, V0, 0}), context);
    EXPECT_GE(Map().ScrollRemainingX, 0);
}

TEST_F(ScrollCommandTest, BackToThePlayerClampsToTheMapUnlessItLoops) {
    EventInterpreter context;
    // The map of this fixture is 20 × 15 tiles: both clamps end at 0.
    Map().CameraX = 100;
    Map().CameraY = 40;
    Run(Command(281, {1}), context);
    EXPECT_EQ(Map().ScrollRemainingX, 100);
    EXPECT_EQ(Map().ScrollDirectionX, 4);
    EXPECT_EQ(Map().ScrollRemainingY, 40);
}

TEST_F(ScrollCommandTest, LockAndUnlockTheCamera) {
    EventInterpreter context;
    context.ScrollWait = true;
    Run(Command(281, {2}), context);
    EXPECT_EQ(ctx().activeGameState.CameraLocked, 1);
    EXPECT_TRUE(context.ScrollWait) << "locking leaves the wait alone";
    Run(Command(281, {3}), context);
    EXPECT_EQ(ctx().activeGameState.CameraLocked, 0);
}

} // namespace
