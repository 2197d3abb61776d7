/*
 * Tests the event commands that act on the map: transfers, screen transitions, erasing events,
 * move routes, ending the game, painting map chips, scrolling, tile attributes and tileset
 * changes. Each test puts one command into a static list, points an EventInterpreter at it as an
 * event of map 3, and runs it through ExecuteEventCommands or RunEventInterpreter. It then checks
 * the shared state that ctx() returns: the map frame, the screen transition, the map's tiles and
 * events, the variables and the log. TransitionBesideAWindowTest also opens real message and
 * choice windows on the real renderer and reads pixels back to see whether a capture happened.
 * Since the context is shared, each fixture resets the flags it checks before a command runs.
 */
#include "app/start/startup.h"
#include "interpreter/command_dispatcher.h"
#include "map/autotile_shape.h"
#include "map/map_draw_fixture.h"
#include "normal_variables.h"
#include "picture/screen_transition.h"
#include "save/game_map_save.h"
#include "save/save_bytes.h"
#include "text/choice_window.h"
#include "text/message_window.h"
#include "text/text_state.h"

#include <climits>

namespace {

// Map 3 is a 20 × 15 empty map with events 1 and 4, so Map().events[0] is event 1 and
// Map().events[1] is event 4; the gap in ids lets tests tell an event's id from its index.
class MapCommandsTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MapData map = EmptyMap(20, 15);
        map.events.push_back(EventAt(1, 2, 2));
        map.events.push_back(EventAt(4, 6, 2));
        // Map id 3 matches the MapId that Run gives every context, so a transfer that keeps the
        // current map reports 3.
        LoadMap(3, map, 0, 10, 10);
    }

    // Runs one command as map event `mapEvent` (or a common event when -1); the result of the
    // dispatcher and the context.
    static bool Run(EventCommand command, EventInterpreter& context, int32_t mapEvent = 1) {
        list_ = CommandList({std::move(command)});
        context.MapId = 3;
        context.MapEventId = mapEvent;
        // A map event has no common event id (-1); passing -1 as mapEvent runs the command as
        // common event 0 instead.
        context.CommonEventId = mapEvent == -1 ? 0 : -1;
        context.CommandList = &list_;
        context.Line = 0;
        // Counting starts from zero on every call, so commands run by earlier calls in the same
        // test do not carry over.
        ctx().interpreterRun.CommandCount = 0;
        // The tests read true as the command being finished and false as the command waiting to
        // run again on a later frame.
        return ExecuteEventCommands(context);
    }

    static inline std::vector<EventCommand> list_;
};

// The player is the target (-1) and map -1 keeps map 3; positions are stored doubled, so tiles 3
// and 4 become 6 and 8.
TEST_F(MapCommandsTest, PlayerTransfersAreRequestedAndWaitForThePendingOne) {
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(130, {-1, 3, 4, -1}), context));
    MapFrameState& frame = ctx().mapFrame;
    EXPECT_EQ(frame.TransferPending, 1);
    EXPECT_EQ(frame.TransferMapId, 3);
    EXPECT_EQ(frame.TransferX, 6);
    EXPECT_EQ(frame.TransferY, 8);
    EXPECT_EQ(context.WaitCounter, 1);
    // While TransferPending is still 1 a second transfer returns false and leaves the first
    // request's map in place.
    EXPECT_FALSE(Run(Command(130, {-1, 1, 1, 5}), context)) << "runs again next frame";
    EXPECT_EQ(frame.TransferMapId, 3);

    frame.TransferPending = 0;
    SetVar(V0, -2);
    // Option bit 1 takes the position as already doubled, so X 5 is stored as 5 rather than 10.
    Run(Command(130, {V0, 5, 6, 9, 1}), context);
    EXPECT_EQ(frame.TransferMapId, 3) << "a resolved -2 keeps the current map";
    EXPECT_EQ(frame.TransferX, 5) << "half tiles";

    frame.TransferPending = 0;
    // Reference -10001 reads place 2 from table 7 of the system database: cell 0 gives map 5, cell
    // 1 gives X 7 (stored as 14), and cell 2 names V0, which still holds -2 and gives Y -4.
    NumberCell(ctx().SystemDatabase, 7, 2, 0) = 5;
    NumberCell(ctx().SystemDatabase, 7, 2, 1) = 7;
    NumberCell(ctx().SystemDatabase, 7, 2, 2) = V0;
    Run(Command(130, {-10001, 2, 0, 0}), context);
    EXPECT_EQ(frame.TransferMapId, 5);
    EXPECT_EQ(frame.TransferX, 14);
    EXPECT_EQ(frame.TransferY, -4) << "a place's cell may hold a variable";

    frame.TransferPending = 0;
    // INT32_MAX doubled wraps in two's complement to -2.
    SetVar(V0, INT32_MAX);
    Run(Command(130, {-1, V0, 0, -1}), context);
    EXPECT_EQ(frame.TransferX, -2) << "a position from a variable wraps as the game's integers do";
}

// A target of -2 moves the running event (event 1, at index 0) on this map rather than requesting
// a transfer: tiles 7 and 8 become cells 14 and 16.
TEST_F(MapCommandsTest, CharacterTransfersPlaceTheCharacterOnThisMap) {
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(130, {-2, 7, 8, 0}), context));
    EXPECT_EQ(Map().events[0].cellX, 14) << "the running event, in tiles";
    EXPECT_EQ(Map().events[0].cellY, 16);
    EXPECT_EQ(ctx().mapFrame.TransferPending, 0);
    Run(Command(130, {4, 3, 5, 0, 1}), context);
    EXPECT_EQ(Map().events[1].cellX, 3) << "event 4, in half tiles";
    // Event 99 does not exist on this map and -1000 names no character; neither call may add a
    // report.
    Run(Command(130, {99, 3, 5, 0}), context);
    Run(Command(130, {-1000, 3, 5, 0}), context);
    EXPECT_EQ(Reports(), 0u) << "a missing character or a reference of -1000 does nothing";
}

TEST_F(MapCommandsTest, TransfersStartTheirTransition) {
    ScreenTransitionState& transition = ctx().screenTransition;
    // Transfers with option 0x10 take their length and timer from this duration.
    transition.TransitionDuration = 12;
    EventInterpreter context;
    EXPECT_TRUE(Run(Command(130, {-1, 3, 4, 5, 0x10}), context));
    EXPECT_EQ(transition.TransitionActive, 1);
    EXPECT_EQ(transition.TransitionLength, 12);
    EXPECT_EQ(transition.TransitionTimer, 12);
    EXPECT_EQ(transition.CaptureRequest, 0);

    ctx().mapFrame.TransferPending = 0;
    // A transfer while TransitionActive is set returns false and does not set TransferPending.
    EXPECT_FALSE(Run(Command(130, {-1, 3, 4, 5}), context)) << "waits while a transition runs";
    EXPECT_EQ(ctx().mapFrame.TransferPending, 0);

    transition.TransitionActive = 0;
    transition.TransitionLength = -1;
    ctx().mapFrame.TransferPending = 0;
    // Option 0x21 moves the running event as well; bit 0x20 also asks for a capture of the old
    // screen before the transition.
    EXPECT_TRUE(Run(Command(130, {-2, 1, 1, 0, 0x21}), context)) << "a character move, too";
    EXPECT_EQ(transition.CaptureRequest, 1);
    EXPECT_EQ(transition.TransitionActive, 1);

    // The event waits while the old screen fades over an empty one.
    list_ = CommandList({Command(121, {V0, V0, 5, 0})});
    context.CommandList = &list_;
    context.Line = 0;
    context.Ready = true;
    context.WaitCounter = 0;
    // While CaptureRequest is 1 the interpreter does not run the next command, so V0 stays 0;
    // clearing the request lets the add of 5 run on the next call.
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 0);
    transition.CaptureRequest = 0;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 5);
}

TEST_F(MapCommandsTest, TransitionCommandsCaptureAndBeginOnce) {
    ScreenTransitionState& transition = ctx().screenTransition;
    EventInterpreter context;
    // The second word packs the duration in its low bits and flags above them: 7 | (1 << 16) gives
    // duration 7 and sets both the wait flag and the plain fade.
    EXPECT_TRUE(Run(Command(160, {-1, 7 | (1 << 16)}), context));
    EXPECT_EQ(transition.TransitionDuration, 7) << "the setting reaches the transitions";
    EXPECT_EQ(transition.TransitionWaitFlag, 1);
    EXPECT_EQ(transition.PlainFade, 1);

    // Command 161 captures the screen and sets ScreenHold until command 162 begins the transition.
    EXPECT_TRUE(Run(Command(161, {}), context));
    EXPECT_EQ(transition.ScreenHold, 1) << "the captured screen stays until the transition begins";

    // Command 162 clears the hold and starts a transition whose length is the duration 7 set by
    // command 160.
    EXPECT_TRUE(Run(Command(162, {}), context));
    EXPECT_EQ(transition.ScreenHold, 0);
    EXPECT_EQ(transition.TransitionActive, 1);
    EXPECT_EQ(transition.TransitionLength, 7);
    EXPECT_FALSE(Run(Command(162, {}), context)) << "waits while a transition runs";

    transition.TransitionActive = 0;
    // Without an earlier 161, command 162 captures the screen by itself and still leaves
    // ScreenHold at 0.
    EXPECT_TRUE(Run(Command(162, {}), context)) << "captures by itself without a prepare";
    EXPECT_EQ(transition.TransitionActive, 1);
    EXPECT_EQ(transition.ScreenHold, 0);
}

// The transition commands beside a message or choice window that the text floor opened from its
// command, on the real renderer: the old screen image starts blue and the game screen shows red,
// so a capture shows as a red old screen.
class TransitionBesideAWindowTest : public MapDrawTest {
protected:
    // The old screen image starts as kBefore and the game screen shows kOnScreen, so an old screen
    // that reads kOnScreen proves a capture took place.
    static constexpr Pixel kBefore = Rgb(0, 0, 255);
    static constexpr Pixel kOnScreen = Rgb(255, 0, 0);

    void SetUp() override {
        MapDrawTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The windows are members of the fixture, so their addresses go into the shared context
        // here and are cleared in TearDown before the fixture is destroyed.
        ctx().messageWindow = &message;
        ctx().choiceWindow = &choice;
        MakeTransitionScreens(Transition(), *renderer);
        StartOver();
    }
    void TearDown() override {
        ctx().messageWindow = nullptr;
        ctx().choiceWindow = nullptr;
        MapDrawTest::TearDown();
    }

    static ScreenTransitionState& Transition() { return ctx().screenTransition; }

    // No transition, a blue old screen and a red game screen.
    void StartOver() {
        Transition().TransitionActive = 0;
        Transition().ScreenHold = 0;
        Transition().CaptureRequest = 0;
        screen->ClearDrawTarget({kBefore[0], kBefore[1], kBefore[2]});
        CaptureTransitionScreen(Transition(), *renderer);
        screen->ClearDrawTarget({kOnScreen[0], kOnScreen[1], kOnScreen[2]});
    }

    // One command run as common event 1; the dispatcher's answer.
    bool Run(EventCommand command) {
        list = CommandList({std::move(command)});
        // Commands run here as common event 1 in runner, separate from speaker, so a transition
        // command can run while the speaker still waits on its window.
        runner = ContextRunning(list, 1);
        ctx().interpreterRun.CommandCount = 0;
        return ExecuteEventCommands(runner);
    }

    // The message or choice command run by an event of its own, then frames of the windows in the
    // frame update's order until the window is up.
    void OpenWindowOf(EventCommand command) {
        speakerList = CommandList({std::move(command)});
        speaker = ContextRunning(speakerList, 2);
        ctx().interpreterRun.CommandCount = 0;
        RunEventInterpreter(speaker);
        ASSERT_TRUE(speaker.WindowWait);
        for (int32_t frame = 0; frame < 10 && message.open == 0 && choice.open == 0; ++frame) {
            WindowFrame(false);
        }
        ASSERT_TRUE(message.open != 0 || choice.open != 0);
    }
    // Decide pressed every frame until the speaker is released.
    void CloseWindow() {
        // Decide is held for up to 60 frames until the speaker's wait ends; one frame without
        // decide follows the release.
        for (int32_t frame = 0; frame < 60 && speaker.WindowWait; ++frame) {
            WindowFrame(true);
        }
        ASSERT_FALSE(speaker.WindowWait);
        WindowFrame(false);
    }
    // Choice then message, in the frame update's order; decideNew is set before both updates so
    // both see the same input.
    static void WindowFrame(bool decide) {
        ctx().input.decideNew = decide ? 1 : 0;
        UpdateChoiceWindow();
        UpdateMessageWindow();
    }

    // The old screen image's pixel, drawn alone.
    Pixel OldScreen() {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget();
        renderer->DrawImage(0, 0, Transition().OldScreenImage, false);
        const Pixel pixel = screen->ReadPixels().At(5, 5);
        // The game screen is cleared back to red so that a later capture in the same test still
        // records red.
        screen->ClearDrawTarget({kOnScreen[0], kOnScreen[1], kOnScreen[2]});
        return pixel;
    }

    MessageWindow message;
    ChoiceWindow choice;
    std::vector<EventCommand> list;
    std::vector<EventCommand> speakerList;
    EventInterpreter runner;
    EventInterpreter speaker;
};

// Both transfer options run with a message open: the transfer is still requested, but no
// transition starts and nothing is captured, so the old screen stays blue.
TEST_F(TransitionBesideAWindowTest, ATransferGoesWithoutItsTransitionWhileAMessageIsOpen) {
    for (const int32_t option : {0x10, 0x20}) {
        SCOPED_TRACE(option);
        StartOver();
        ctx().mapFrame.TransferPending = 0;
        OpenWindowOf(Command(101, {}, 0, {"Hello"}));
        EXPECT_TRUE(Run(Command(130, {-1, 3, 4, 5, option})));
        EXPECT_EQ(ctx().mapFrame.TransferPending, 1);
        EXPECT_EQ(Transition().TransitionActive, 0);
        // No transition would ever take it: the frames would stay empty and the player held.
        EXPECT_EQ(Transition().CaptureRequest, 0) << "no capture is left waiting";
        EXPECT_TRUE(Near(OldScreen(), kBefore)) << "the window is not captured";

        CloseWindow();
        ctx().mapFrame.TransferPending = 0;
        EXPECT_TRUE(Run(Command(130, {-1, 3, 4, 5, option})));
        // With the window closed, both options start the transition and leave a red old screen;
        // only option 0x20 leaves CaptureRequest set.
        EXPECT_EQ(Transition().TransitionActive, 1) << "with the window closed the transition runs";
        EXPECT_EQ(Transition().CaptureRequest, option == 0x20 ? 1 : 0);
        EXPECT_TRUE(Near(OldScreen(), kOnScreen));
    }
}

// The same check is made for a message window (101) and for a choice window (102) with two
// choices.
TEST_F(TransitionBesideAWindowTest, PrepareWaitsForTheWindowAndExecuteBeginsWithoutACapture) {
    const std::vector<EventCommand> openers = {
        Command(101, {}, 0, {"Hello"}),
        Command(102, {2}, 0, {"yes", "no"}),
    };
    for (const EventCommand& opener : openers) {
        SCOPED_TRACE(opener.arguments[0]);
        StartOver();
        OpenWindowOf(opener);
        // Prepare returns false while a window is open and sets no hold; execute then begins from
        // the old blue image.
        EXPECT_FALSE(Run(Command(161, {}))) << "prepare waits for the window to close";
        EXPECT_EQ(Transition().ScreenHold, 0);
        EXPECT_TRUE(Run(Command(162, {}))) << "execute goes on without a capture";
        EXPECT_EQ(Transition().TransitionActive, 1);
        EXPECT_TRUE(Near(OldScreen(), kBefore)) << "the window is not captured";

        // The transition is cleared by hand so that prepare can run after the window closes and
        // capture the red screen.
        Transition().TransitionActive = 0;
        CloseWindow();
        EXPECT_TRUE(Run(Command(161, {})));
        EXPECT_EQ(Transition().ScreenHold, 1);
        EXPECT_TRUE(Near(OldScreen(), kOnScreen)) << "prepare captures once the window is gone";
    }
}

TEST_F(MapCommandsTest, EraseEventFadesOtherEventsAndEndsItsOwn) {
    EventInterpreter context;
    // Erasing event 4 over 10 frames records the fade from opacity 255 and moves Line to 1, but
    // the command returns false so the next command waits a frame.
    EXPECT_FALSE(Run(Command(173, {4, 10}), context)) << "the next command waits a frame";
    EXPECT_EQ(context.Line, 1);
    EXPECT_EQ(Map().events[1].eraseTotal, 10);
    EXPECT_EQ(Map().events[1].eraseStartOpacity, 255);

    // Erasing the running event (-1) clamps -4 frames to 0, makes it invisible at once and ends
    // its run by clearing CommandList.
    EXPECT_FALSE(Run(Command(173, {-1, -4}), context)) << "the context goes on next frame";
    EXPECT_EQ(Map().events[0].eraseTotal, 0) << "negative frames count as 0";
    EXPECT_EQ(Map().events[0].opacity, 0);
    EXPECT_EQ(context.CommandList, nullptr) << "the running event ended";

    // As a common event the same command only logs the refusal.
    Run(Command(173, {-1, 5}), context, -1);
    EXPECT_TRUE(LogHolds("temporary elimination of common event not allowed"));
}

TEST_F(MapCommandsTest, AnEventThatErasesItselfHandsOverToTheNextEventInTheNextFrame) {
    // Event 1 erases itself; event 4, also waiting to start, counts its runs in V0.
    MapData map = EmptyMap(20, 15);
    // Event 1 erases itself at once, and event 4 adds 1 to V0 each time it runs.
    map.events.push_back(EventAt(1, 2, 2, CommandList({Command(173, {-1, 0})})));
    map.events.push_back(EventAt(4, 6, 2, CommandList({Command(121, {V0, V0, 1, 0})})));
    LoadMap(3, map, 0, 10, 10);
    Map().events[0].Start();
    Map().events[1].Start();
    EventInterpreter& main = ctx().MainInterpreter;
    SetupEventInterpreter(0, true, main);

    RunEventInterpreter(main);
    EXPECT_EQ(Map().events[0].opacity, 0) << "erased";
    EXPECT_EQ(main.MapEventId, 4) << "the next event is taken at once";
    EXPECT_EQ(main.Line, 0);
    EXPECT_EQ(GetVariable(ctx().variableStore, V0), 0) << "but none of it runs in this frame";

    RunEventInterpreter(main);
    EXPECT_EQ(GetVariable(ctx().variableStore, V0), 1);
}

TEST_F(MapCommandsTest, SetMoveRouteGivesAForcedRouteAndCanWaitForIt) {
    EventInterpreter context;
    EventCommand command = Command(201, {4});
    MoveRoute route;
    // Route options are passed as they stand; the single step uses move code 2.
    route.options = {0, 3, 3, 3, 3, 4};
    MoveRouteCommand step;
    step.code = 2; // right
    route.commands = {step};
    command.route = {route};
    EXPECT_TRUE(Run(command, context));
    Game_Event& event = Map().events[1];
    EXPECT_EQ(event.forcedRouteActive, 1);
    // The first step is applied while the command itself runs, and AwaitedCharacter 4 keeps the
    // interpreter waiting on event 4.
    EXPECT_EQ(event.cellX, 13) << "the first step happens at once";
    EXPECT_EQ(context.AwaitedCharacter, 4);
    // A target of -7 names no character and must add no report.
    Run(Command(201, {-7}), context);
    EXPECT_EQ(Reports(), 0u);
}

// The end of the game closes the program through a closer that only counts here, so that the test
// program goes on.
class EndGameCommandTest : public MapCommandsTest {
protected:
    void SetUp() override {
        MapCommandsTest::SetUp();
        closes = 0;
        // The counting closer replaces the real one so the end-game command does not stop the test
        // program; TearDown removes it again.
        SetProgramCloser(&CountClose);
    }
    void TearDown() override {
        SetProgramCloser(nullptr);
        MapCommandsTest::TearDown();
    }
    static void CountClose() { ++closes; }

    static inline int closes = 0;
};

TEST_F(EndGameCommandTest, TheEndOfTheGameQuitsEndsTheEventAndClosesTheProgram) {
    // The list holds the end command followed by an add to V0; ExecuteEventCommands is called
    // directly because Run only takes a single command.
    list_ = CommandList({Command(175), Command(121, {V0, V0, 1, 0})});
    EventInterpreter context;
    context.MapId = 3;
    context.MapEventId = 1;
    context.CommandList = &list_;
    ExecuteEventCommands(context);

    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ctx().appState.GameState, -1) << "quit";
    EXPECT_EQ(context.CommandList, nullptr) << "the running event ended";
    EXPECT_EQ(GetVariable(ctx().variableStore, V0), 0) << "nothing after the end ran";
}

TEST_F(MapCommandsTest, MapChipsPaintAndReshapeAutotiles) {
    // Painting autotile 5 (chip 5) into a 3 x 3 block of base tiles.
    for (int32_t x = 0; x < 20; ++x) {
        for (int32_t y = 0; y < 15; ++y) {
            TileAt(Map().data, 0, x, y) = 0;
        }
    }
    EventInterpreter context;
    // Arguments are layer 1, corner (5, 5), size 3 × 3 and chip 5; the centre tile, surrounded on
    // all sides, ends in 4444 as ComputeAutotileShape gives for all neighbours.
    EXPECT_TRUE(Run(Command(242, {1, 5, 5, 3, 3, 5}), context));
    EXPECT_EQ(TileAt(Map().data, 0, 6, 6), 604444);
    EXPECT_EQ(TileAt(Map().data, 0, 5, 5), 600214);
    EXPECT_EQ(TileAt(Map().data, 0, 6, 5), 602244);
    EXPECT_EQ(TileAt(Map().data, 0, 4, 4), 0) << "base tiles around stay";

    Run(Command(242, {1, 0, 0, 1, 1, 5}), context);
    // A single tile at (0, 0) still gets neighbours on its outer sides, because cells beyond the
    // map count as the same chip.
    EXPECT_EQ(TileAt(Map().data, 0, 0, 0), 604120) << "the map's edges count as the same";

    // Layer 4, a corner at X 20 (one past the 20-wide map) and a layer of INT_MIN each leave the
    // tile unchanged.
    Run(Command(242, {4, 0, 0, 1, 1, 8}), context);
    Run(Command(242, {1, 20, 0, 1, 1, 8}), context);
    SetVar(V0, INT_MIN);
    Run(Command(242, {V0, 0, 0, 1, 1, 8}), context);
    EXPECT_EQ(TileAt(Map().data, 0, 0, 0), 604120) << "a bad layer or corner paints nothing";
    Run(Command(242, {2, 18, 13, 9, 9, 8}), context);
    // 9 × 9 from (18, 13) clips to the 2 × 2 map corner; editor chip 8 raised by 24 is chip 32,
    // the first base chip, stored as 32 - 32 = 0.
    EXPECT_EQ(TileAt(Map().data, 1, 19, 14), 8 + 24 - 32) << "clipped to the map";
}

// A chip from a variable is raised by 16 in games whose texts are not UTF-8; the raise wraps as
// the game's integers do, so the largest number names no chip and paints nothing.
TEST_F(MapCommandsTest, MapChipsFromAVariableInAGameWithoutUtf8Texts) {
    ctx().basicSettings.TextIsUtf8 = 0;
    EventInterpreter context;
    SetVar(V0, 20);
    Run(Command(242, {1, 3, 3, 1, 1, V0}), context);
    // 20 + 16 = 36, the base chip stored as 36 - 32 = 4.
    EXPECT_EQ(TileAt(Map().data, 0, 3, 3), 36 - 32) << "chip 20 counts as base chip 36";
    // INT_MAX + 16 and INT_MAX - 15 + 16 wrap to negative numbers and INT_MIN + 16 stays negative,
    // so none of them names a chip and the tile keeps 4.
    for (const int32_t chip : {INT_MAX, INT_MAX - 15, INT_MIN}) {
        SCOPED_TRACE(chip);
        SetVar(V0, chip);
        Run(Command(242, {1, 3, 3, 1, 1, V0}), context);
        EXPECT_EQ(TileAt(Map().data, 0, 3, 3), 36 - 32);
    }
    // The rectangle's sides of any size from variables clip to the map or paint nothing.
    for (const int32_t side : {INT_MAX, INT_MIN, -1}) {
        SCOPED_TRACE(side);
        SetVar(V0, side);
        // INT_MAX sides from (0, 0) clip to the whole map; INT_MIN and -1 sides, or corners, paint
        // nothing.
        Run(Command(242, {1, 0, 0, V0, V0, 5}), context);
        Run(Command(242, {1, V0, V0, 1, 1, 5}), context);
    }
    EXPECT_EQ(TileAt(Map().data, 0, 19, 14), 604444) << "INT_MAX sides paint the whole map";
}

TEST_F(MapCommandsTest, AutotileShapeDigitsPerQuarter) {
    // The nine flags are the 3 × 3 neighbourhood; the result holds one digit per quarter of the
    // tile, 0 when no neighbour matches.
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
    // The scroll fields live on ctx().gameMap, which this Map() returns.
    static GameMap& Map() { return ctx().gameMap; }
};

TEST_F(ScrollCommandTest, DistancesInTilesOrPixelsAndTheWaitFlag) {
    ctx().shell.TileSize = 32;
    EventInterpreter context;
    // Mode 0x100 counts tiles: 2 tiles × 32 pixels × 4 = 256 quarter pixels to the right; -1 gives
    // 1 × 32 × 4 = 128 in direction 8.
    Run(Command(281, {0x100, 2, -1}), context);
    EXPECT_EQ(Map().ScrollRemainingX, 256) << "2 tiles of 32 pixels in quarter pixels";
    EXPECT_EQ(Map().ScrollDirectionX, 6);
    EXPECT_EQ(Map().ScrollRemainingY, 128);
    EXPECT_EQ(Map().ScrollDirectionY, 8);
    EXPECT_TRUE(context.ScrollWait);
    // Mode 0x200 counts pixels: 2 × 4 = 8 quarter pixels.
    Run(Command(281, {0x200, 2, 0}), context);
    EXPECT_EQ(Map().ScrollRemainingX, 8) << "pixels";
    EXPECT_FALSE(context.ScrollWait) << "a scroll without the wait bit clears it";

    SetVar(V0, INT_MIN);
    // INT_MIN × 4 wraps to 0, so no scroll remains.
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
    // Subcommand 1 scrolls back from camera (100, 40) toward the player's clamped view at (0, 0),
    // so 100 and 40 remain, X in direction 4.
    Run(Command(281, {1}), context);
    EXPECT_EQ(Map().ScrollRemainingX, 100);
    EXPECT_EQ(Map().ScrollDirectionX, 4);
    EXPECT_EQ(Map().ScrollRemainingY, 40);
}

TEST_F(ScrollCommandTest, LockAndUnlockTheCamera) {
    EventInterpreter context;
    context.ScrollWait = true;
    // Subcommands 2 and 3 set and clear CameraLocked without touching ScrollWait.
    Run(Command(281, {2}), context);
    EXPECT_EQ(ctx().activeGameState.view.CameraLocked, 1);
    EXPECT_TRUE(context.ScrollWait) << "locking leaves the wait alone";
    Run(Command(281, {3}), context);
    EXPECT_EQ(ctx().activeGameState.view.CameraLocked, 0);
}

} // namespace

namespace {

constexpr int32_t TileAttribute = 240;
constexpr int32_t ChangeTilesetCode = 241;
// This operand puts back the whole attribute table instead of changing one chip.
constexpr int32_t RestoreAttributes = -1000000;

// A second tileset whose every table differs from the first's.
Tileset SecondTileset() {
    Tileset tileset;
    tileset.name = "second";
    tileset.imageFiles[0] = "second.png";
    tileset.imageFiles[1] = "second-water.png";
    tileset.tags.assign(kChipCount, 7);
    // Tags all 7 and attributes all 0xF, unlike the first tileset's tables.
    tileset.attributes.assign(kChipCount, 0xF);
    return tileset;
}

class TilesetCommandsTest : public MapCommandsTest {
protected:
    void SetUp() override {
        MapCommandsTest::SetUp();
        // The second tileset is index 1 of the list; the reload flags start at 0 so each test sees
        // only the flags its own commands set.
        ctx().tilesetList.push_back(SecondTileset());
        ctx().basicSettings.TextIsUtf8 = 1;
        ctx().mapFrame.TilesetGraphicsReload = 0;
        ctx().mapFrame.CharacterGraphicsChanged = 0;
    }

    // The map written into a save and restored over the map reloaded from the game data.
    static void SaveAndRestoreMap() {
        const std::vector<uint8_t> bytes =
            WrittenBytes([](SaveStream& s) { WriteGameMapToSave(s, Map()); });
        // The map is reset to a default GameMap before the restore, so every value checked
        // afterwards comes from the save or from what the restore loads.
        Map() = GameMap();
        SaveStream stream = ReadingStream(bytes);
        ASSERT_TRUE(RestoreGameMapFromSave(stream, Map(), SaveReadTarget::LiveGame));
    }
};

TEST_F(TilesetCommandsTest, TileAttributesChangeByChipAndComeBackWhole) {
    struct Case {
        const char* what;
        int32_t operand;
        int32_t variable;
        int32_t textIsUtf8;
        uint8_t zoomModeB;
        int32_t chip;
    };
    // Editor operands map to chips: 8 becomes 32, and a negative operand n becomes -n - 3 (-11
    // gives 8, -34 gives 31); mode B adds 1, so 8 gives 33.
    const Case cases[] = {
        {"editor chip 5", 5, 0, 1, 0, 5},
        {"editor chip 8 is the first base tile", 8, 0, 1, 0, 32},
        {"editor autotile -11", -11, 0, 1, 0, 8},
        {"editor autotile -34", -34, 0, 1, 0, 31},
        {"a variable holds the runtime's number", V0, 20, 1, 0, 20},
        {"texts not in UTF-8 count 16 slots fewer", V0, 20, 0, 0, 36},
        {"below 16 it is not raised", V0, 15, 0, 0, 15},
        {"map zoom mode B counts one more", 8, 0, 1, 1, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the loaded table, so exactly one chip may differ afterwards.
        Map().attributeTable = Map().loadedAttributeTable;
        ctx().basicSettings.TextIsUtf8 = c.textIsUtf8;
        ctx().activeGameState.view.MapZoomModeB = c.zoomModeB;
        ctx().mapFrame.TilesetGraphicsReload = 0;
        SetVar(V0, c.variable);
        EventInterpreter context;
        // The new word is taken as it stands, not read as a variable.
        EXPECT_TRUE(Run(Command(TileAttribute, {c.operand, V1}), context));
        std::vector<int32_t> expected = Map().loadedAttributeTable;
        expected.at(static_cast<size_t>(c.chip)) = V1;
        EXPECT_EQ(Map().attributeTable, expected);
        EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 1);
    }

    EventInterpreter context;
    // The restore copies the loaded table, which here is the first tileset's attributes.
    Run(Command(TileAttribute, {RestoreAttributes, 0}), context);
    EXPECT_EQ(Map().attributeTable, Map().loadedAttributeTable);
    EXPECT_EQ(Map().attributeTable, ctx().tilesetList[0].attributes);
}

TEST_F(TilesetCommandsTest, AChipOutsideTheTableChangesNothing) {
    EventInterpreter context;
    // kChipCount is one past the table's end; -1 and 1000 are outside it as well.
    for (int32_t chip : {kChipCount, -1, 1000}) {
        SetVar(V0, chip);
        Run(Command(TileAttribute, {V0, 0x1F}), context);
    }
    EXPECT_EQ(Map().attributeTable, ctx().tilesetList[0].attributes);

    // Texts not in UTF-8 raise a variable's chip by 16 and map zoom mode B by one more: both
    // wrap as the game's integers do, so the largest numbers name no chip.
    struct Case {
        int32_t textIsUtf8;
        uint8_t zoomModeB;
    };
    for (const Case c : {Case{1, 0}, Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        ctx().basicSettings.TextIsUtf8 = c.textIsUtf8;
        ctx().activeGameState.view.MapZoomModeB = c.zoomModeB;
        // INT_MAX - 15 + 16 wraps to INT_MIN, and INT_MAX - 16 + 16 + 1 in mode B does too; the
        // other sums also land outside the table.
        for (int32_t chip : {INT_MAX, INT_MAX - 15, INT_MAX - 16, INT_MIN}) {
            SCOPED_TRACE(testing::Message()
                         << chip << ", UTF-8 " << c.textIsUtf8 << ", mode B " << int{c.zoomModeB});
            SetVar(V0, chip);
            Run(Command(TileAttribute, {V0, 0x1F}), context);
            EXPECT_EQ(Map().attributeTable, ctx().tilesetList[0].attributes);
        }
    }
}

TEST_F(TilesetCommandsTest, ASaveKeepsTheChangedAttributesAndTheRestoreGoesToTheTilesets) {
    EventInterpreter context;
    Run(Command(TileAttribute, {8, 0x1F}), context);
    SaveAndRestoreMap();
    // Editor chip 8 is chip 32; after the round trip the changed word stays, while the loaded
    // table is the tileset's own again.
    EXPECT_EQ(Map().attributeTable.at(32), 0x1F);
    EXPECT_EQ(Map().loadedAttributeTable, ctx().tilesetList[0].attributes);
    Run(Command(TileAttribute, {RestoreAttributes, 0}), context);
    EXPECT_EQ(Map().attributeTable, ctx().tilesetList[0].attributes);
}

TEST_F(TilesetCommandsTest, ChangingTheTilesetTakesAllItsTables) {
    EventInterpreter context;
    Run(Command(TileAttribute, {8, 0x1F}), context);
    SetVar(V0, 1);
    ctx().mapFrame.TilesetGraphicsReload = 0;
    // V0 holds 1, so the second tileset replaces the sheets, tags, attributes and loaded table,
    // and both reload flags are set.
    EXPECT_TRUE(Run(Command(ChangeTilesetCode, {V0}), context));
    const Tileset second = SecondTileset();
    EXPECT_EQ(Map().currentTileset, second);
    EXPECT_EQ(Map().baseSheetName, "second.png");
    EXPECT_EQ(Map().autotileNames[0], "second-water.png");
    EXPECT_EQ(Map().attributeTable, second.attributes);
    EXPECT_EQ(Map().loadedAttributeTable, second.attributes);
    EXPECT_EQ(Map().tagTable, second.tags);
    EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 1);
    EXPECT_EQ(ctx().mapFrame.CharacterGraphicsChanged, 1) << "sprites of tiles load again";

    // The restore now goes to the new tileset's words.
    Run(Command(TileAttribute, {8, 0}), context);
    Run(Command(TileAttribute, {RestoreAttributes, 0}), context);
    EXPECT_EQ(Map().attributeTable, second.attributes);
}

TEST_F(TilesetCommandsTest, ATilesetNumberOutsideTheListChangesNothing) {
    EventInterpreter context;
    // 2 is one past the two-entry list; -1 and 999999 are outside it as well.
    for (int32_t number : {2, -1, 1000000 - 1}) {
        SetVar(V0, number);
        Run(Command(ChangeTilesetCode, {V0}), context);
    }
    EXPECT_EQ(Map().currentTileset, ctx().tilesetList[0]);
    EXPECT_EQ(Map().attributeTable, ctx().tilesetList[0].attributes);
    EXPECT_EQ(ctx().mapFrame.TilesetGraphicsReload, 0);
    EXPECT_EQ(ctx().mapFrame.CharacterGraphicsChanged, 0);
}

// The save holds the attribute table and the sheet names but not the tileset: a loaded game has
// the map's own tileset and tags again, with the words and sheets of the changed one.
TEST_F(TilesetCommandsTest, ASaveKeepsTheAttributesOfTheChangedTilesetOnly) {
    EventInterpreter context;
    // Operand 1 is read as a variable, as in the test before; after the round trip only the sheet
    // names and the attribute table keep the second tileset's values.
    Run(Command(ChangeTilesetCode, {1}), context);
    SaveAndRestoreMap();
    EXPECT_EQ(Map().currentTileset, ctx().tilesetList[0]);
    EXPECT_EQ(Map().baseSheetName, "second.png");
    EXPECT_EQ(Map().autotileNames[0], "second-water.png");
    EXPECT_EQ(Map().tagTable, ctx().tilesetList[0].tags);
    EXPECT_EQ(Map().attributeTable, SecondTileset().attributes);
    EXPECT_EQ(Map().loadedAttributeTable, ctx().tilesetList[0].attributes);
}

} // namespace
