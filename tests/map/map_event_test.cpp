#include "map/map_event_update.h"
#include "map/map_test.h"
#include "map/tile_passability.h"
#include "normal_variables.h"
#include "text/choice_window.h"
#include "text/message_window.h"

#include <climits>

namespace {

EventCommand AddTo(VariableId target, int32_t amount) {
    return Command(121, {target, target, amount, 0});
}

// Condition slot: used (bit 0) with the operator in the high nibble.
uint8_t Condition(int32_t op) {
    return static_cast<uint8_t>(1 | (op << 4));
}

// A second page, a copy of the first, that holds while V0 = 1.
EventPage& AddPageWhileV0IsOne(MapEventData& data) {
    EventPage page = data.pages.front();
    page.conditionFlags[0] = Condition(2);
    page.conditionLeft[0] = V0;
    page.conditionRight[0] = 1;
    return data.pages.emplace_back(std::move(page));
}

class MapEventTest : public MapTest {
protected:
    // Runs frames of the map and of the main interpreter, as the frame update does.
    void RunFrames(int32_t frames, bool input = false) {
        EventInterpreter& main = ctx().MainInterpreter;
        for (int32_t i = 0; i < frames; ++i) {
            Map().UpdateGameMap();
            Player().UpdatePlayer(ctx().activeGameState, false, true);
            RunEventInterpreter(main);
            Player().UpdatePlayer(ctx().activeGameState, input, false);
        }
    }

    void SetUpMain() { SetupEventInterpreter(0, true, ctx().MainInterpreter); }
};

TEST_F(MapEventTest, TheLastPageWhoseConditionsHoldIsShown) {
    MapEventData data = EventAt(3, 2, 2);
    data.pages.resize(3, data.pages.front());
    data.pages[1].conditionFlags[0] = Condition(0); // V0 > 100: never here
    data.pages[1].conditionLeft[0] = V0;
    data.pages[1].conditionRight[0] = 100;
    data.pages[2].graphicFile = "page2.png";
    Game_Event event(1, data);
    EXPECT_EQ(event.currentPage, 2);
    EXPECT_EQ(event.graphicFile, "page2.png");
    EXPECT_EQ(event.passThrough, 0);
    EXPECT_EQ(event.cellX, 4);
    EXPECT_EQ(event.cellY, 4);
}

// Option bits 6 and 7 of the page start the event half a tile higher and further left: half-tile
// cell 2 x tile - 1, of any tile a map file holds, wrapping as the game's integers do.
TEST_F(MapEventTest, ThePageOptionsStartTheEventHalfATileHigherOrFurtherLeft) {
    LoadMap(1, EmptyMap(20, 15));
    struct Case {
        int32_t tile;
        int32_t cell;
    };
    const Case cases[] = {{2, 3},
                          {1 << 30, INT_MAX},
                          {INT_MAX, -3},
                          {-(1 << 30), INT_MAX},
                          {-(1 << 30) - 1, INT_MAX - 2},
                          {INT_MIN, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.tile);
        MapEventData data = EventAt(3, c.tile, c.tile);
        data.pages.front().route.options[4] = 0xC2;
        const Game_Event event(1, data);
        EXPECT_EQ(event.cellX, c.cell);
        EXPECT_EQ(event.cellY, c.cell);
        const auto precise = static_cast<int32_t>(static_cast<uint32_t>(c.cell) * 64u);
        EXPECT_EQ(event.preciseX, precise);
        EXPECT_EQ(event.preciseY, precise);
    }
}

TEST_F(MapEventTest, ConditionOperatorsAndTheEndOfTheConditionList) {
    struct Case {
        int32_t op;
        int32_t left;
        int32_t right;
        bool holds;
    };
    const Case cases[] = {
        {0, 5, 4, true}, {0, 4, 4, false}, {1, 4, 4, true},  {1, 3, 4, false},
        {2, 4, 4, true}, {2, 5, 4, false}, {3, 4, 4, true},  {3, 5, 4, false},
        {4, 3, 4, true}, {4, 4, 4, false}, {5, 3, 4, true},  {5, 4, 4, false},
        {6, 7, 5, true}, {6, 4, 5, false}, {7, 4, 4, false}, {15, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " " << c.left << " " << c.right);
        SetVar(V0, c.left);
        EventPage page;
        page.conditionFlags[0] = Condition(c.op);
        page.conditionLeft[0] = V0;
        page.conditionRight[0] = c.right;
        EXPECT_EQ(CheckPageConditions(page, 1), c.holds);
    }
    // An unused slot ends the test: slots after it are ignored.
    EventPage page;
    page.conditionFlags = {Condition(2), 0x20, Condition(0), Condition(0)};
    page.conditionLeft = {V0, 0, V0, V0};
    page.conditionRight = {15, 0, 100, 100};
    SetVar(V0, 15);
    EXPECT_TRUE(CheckPageConditions(page, 1));
}

TEST_F(MapEventTest, SelfVariableOperandsNameTheTestingEventOrTheOneTheyNumber) {
    LoadMap(3, EmptyMap(20, 15));
    SetVar(1000037, 9); // self variable 7 of map event 3 on this map
    EventPage page;
    page.conditionFlags[0] = Condition(2);
    page.conditionLeft[0] = 1000037;
    page.conditionRight[0] = 9;
    EXPECT_TRUE(CheckPageConditions(page, 5));
    page.conditionLeft[0] = 1100007;
    EXPECT_TRUE(CheckPageConditions(page, 3));
    EXPECT_FALSE(CheckPageConditions(page, 5));

    // Map files and saves may number an event with any 32-bit value: its own identifiers wrap as
    // the game's integers do. 10 x 429,596,730 = 2^32 + 1,000,004 and 10 x -1,717,886,918 =
    // 1,000,004 - 4 x 2^32 give normal variable 4 as self variable 0; 9,100,000 + 10 x
    // 428,786,730 = 2^32 + 2,000,004 gives it as information 0; 10 x INT_MIN wraps to 0.
    struct Case {
        int32_t event;
        int32_t operand;
        VariableId named;
    };
    const Case cases[] = {{429596730, 1100000, 2000004},
                          {-1717886918, 1100000, 2000004},
                          {428786730, 9190000, 2000004},
                          {INT_MIN, 1100007, 1000007}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << ", operand " << c.operand);
        page.conditionLeft[0] = c.operand;
        SetVar(c.named, 9);
        EXPECT_TRUE(CheckPageConditions(page, c.event));
        SetVar(c.named, 8);
        EXPECT_FALSE(CheckPageConditions(page, c.event));
    }
}

TEST_F(MapEventTest, ThePageRouteCheckNamesTheEventWhoseRouteItIs) {
    LoadMap(3, EmptyMap(20, 15));
    // A common event is running when the page applies, as when its command changed a variable.
    EventInterpreter& running = ctx().MainInterpreter;
    running.MapEventId = -1;
    running.CommonEventId = 12;
    running.Line = 4;
    InterpreterRun& run = interpreterState().interpreterRun;
    run.CurrentInterpreter = &running;
    MapEventData data = EventAt(3, 2, 2);
    MoveRouteCommand assign;
    assign.code = 28;
    assign.arguments = {V0, 1600005}; // a common self variable, which routes cannot use
    data.pages.front().route.commands = {assign};
    Game_Event event(1, data);
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("MapEv 3 Line 0]")) << ErrorLog();
    EXPECT_FALSE(LogHolds("CommonEv 12")) << ErrorLog();
    EXPECT_EQ(run.CurrentInterpreter, &running) << "the running context stays the current one";
    run.CurrentInterpreter = nullptr;
}

TEST_F(MapEventTest, APageSwitchFollowsTheVariablesAtTheNextRefresh) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(1, 5, 5);
    AddPageWhileV0IsOne(data);
    data.pages[1].graphicFile = "second.png";
    map.events.push_back(data);
    LoadMap(3, map);
    Game_Event& event = Map().events.front();
    EXPECT_EQ(event.currentPage, 0);
    SetVar(V0, 1);
    Map().UpdateGameMap();
    EXPECT_EQ(event.currentPage, 0) << "nothing asked for a refresh";
    Map().EventRefreshRequest = true;
    Map().UpdateGameMap();
    EXPECT_EQ(event.currentPage, 1);
    EXPECT_EQ(event.graphicFile, "second.png");
}

// After a load the page follows the loaded variables, but the event keeps the graphic, opacity,
// blend and movement that commands and routes gave it before the save; its commands, trigger,
// direction and flags are the new page's.
TEST_F(MapEventTest, APageSwitchWhileTheSceneRefreshesAfterALoadKeepsTheEventsLook) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(1, 5, 5);
    EventPage& second = AddPageWhileV0IsOne(data);
    second.graphicFile = "second.png";
    second.graphicBytes = {8, 2, 200, 1};
    second.route.options[0] = 1;    // move type
    second.route.options[2] = 5;    // speed
    second.route.options[4] = 0x07; // step and walk animation, direction fixed
    second.trigger = 1;
    map.events.push_back(data);
    for (const bool refreshing : {true, false}) {
        SCOPED_TRACE(refreshing ? "refreshing after a load" : "a plain refresh");
        SetVar(V0, 0);
        LoadMap(3, map);
        Game_Event& event = Map().events.front();
        ASSERT_EQ(event.currentPage, 0);
        // What a command gave the event.
        event.SetCharacterGraphic("changed.png");
        event.opacity = 90;
        event.blendMode = 2;
        event.moveSpeed = 6;
        event.moveType = 3;
        event.walkAnimation = 0;
        SetVar(V0, 1);
        Map().EventRefreshRequest = true;
        ctx().mapFrame.RefreshAfterLoadFlag = refreshing ? 1 : 0;
        Map().UpdateGameMap();
        ctx().mapFrame.RefreshAfterLoadFlag = 0;
        EXPECT_EQ(event.currentPage, 1);
        EXPECT_EQ(event.appliedPage, 1);
        EXPECT_EQ(event.trigger, 1);
        EXPECT_EQ(event.direction, 8);
        EXPECT_EQ(event.directionFixed, 1);
        EXPECT_EQ(event.graphicFile, refreshing ? "changed.png" : "second.png");
        EXPECT_EQ(event.opacity, refreshing ? 90 : 200);
        EXPECT_EQ(event.blendMode, refreshing ? 2 : 1);
        EXPECT_EQ(event.moveSpeed, refreshing ? 6 : 5);
        EXPECT_EQ(event.moveType, refreshing ? 3 : 1);
        EXPECT_EQ(event.walkAnimation, refreshing ? 0 : 1);
    }
}

// The ranges in force are those of the current page: a refresh of the appearance alone keeps the
// older page's, and an event without page (none holds, or erased) has none.
TEST_F(MapEventTest, TheRangesFollowThePageInForce) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(1, 8, 5, CommandList({AddTo(V0, 1)}), PlayerTouchTrigger);
    data.pages.resize(4, data.pages.front());
    for (size_t k = 0; k < data.pages.size(); ++k) {
        data.pages[k].conditionFlags[0] = Condition(2); // page k holds while V1 = k
        data.pages[k].conditionLeft[0] = V1;
        data.pages[k].conditionRight[0] = static_cast<int32_t>(k);
    }
    data.pages[1].pageBytes = {0, 4, 0};
    data.pages[2].pageBytes = {0, 1, 6};
    data.pages[3].pageBytes = {4, 0, 2}; // byte 0 is the shadow, no range
    map.events.push_back(data);
    // The player stands 4 half tiles left of the event: only a horizontal range of 4 reaches it.
    LoadMap(3, map, 0, 12, 10);
    Game_Event& event = Map().events.front();
    struct Case {
        int32_t v1;
        int32_t appearanceOnly;
        int32_t page;
        int32_t rangeX;
        int32_t rangeY;
        bool starts;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, false},  {1, 0, 1, 4, 0, true},  {2, 1, 1, 4, 0, true},
        {2, 0, 2, 1, 6, false},  {3, 0, 3, 0, 2, false}, {1, 0, 1, 4, 0, true},
        {9, 0, -1, 0, 0, false}, {1, 0, 1, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "V1 " << c.v1 << " appearance only " << c.appearanceOnly);
        SetVar(V1, c.v1);
        event.RefreshPage(c.appearanceOnly);
        EXPECT_EQ(event.currentPage, c.page);
        EXPECT_EQ(event.RangeX(), c.rangeX);
        EXPECT_EQ(event.RangeY(), c.rangeY);
        event.startRequest = false;
        Player().TouchCheckAtPlayer(1u << PlayerTouchTrigger);
        EXPECT_EQ(event.startRequest, c.starts);
    }
    event.erased = 1;
    event.RefreshPage(0);
    EXPECT_EQ(event.RangeX(), 0);
    EXPECT_EQ(event.RangeY(), 0);
}

TEST_F(MapEventTest, TheActionKeyStartsTheEventInFrontAndAcrossACounter) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 5, 4, CommandList({AddTo(V0, 1)})));
    map.events.push_back(EventAt(2, 8, 4, CommandList({AddTo(V1, 1)})));
    TileAt(map, 0, 7, 4) = BaseTile(60);
    LoadMap(3, map, 0, 10, 10);
    SetAttribute(60, TileCounter | TileBlockedAll);
    SetUpMain();
    Game_Player& player = Player();
    // Half a tile below event 1, facing up.
    player.PlaceCharacter(10, 9, 1);
    player.direction = 8;
    ctx().input.decideNew = 1;
    RunFrames(1, true);
    RunFrames(1);
    EXPECT_EQ(Var(V0), 1);
    // Left of the counter, facing right: event 2 stands behind it.
    player.PlaceCharacter(6, 4, 0);
    player.direction = 6;
    ctx().input.decideNew = 1;
    RunFrames(1, true);
    RunFrames(1);
    EXPECT_EQ(Var(V1), 1);
    // Without the counter the wall keeps it out of reach.
    SetAttribute(60, TileBlockedAll);
    ctx().input.decideNew = 1;
    RunFrames(1, true);
    RunFrames(1);
    EXPECT_EQ(Var(V1), 1);
}

TEST_F(MapEventTest, TouchTriggersStartFromBothSides) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 5, 6, CommandList({AddTo(V0, 1)}), PlayerTouchTrigger));
    map.events.push_back(EventAt(2, 10, 2, CommandList({AddTo(V1, 1)}), EventTouchTrigger));
    LoadMap(3, map, 0, 10, 10);
    SetUpMain();
    Game_Player& player = Player();
    // Right above the solid touch event: pressing down starts it though the step fails.
    player.PlaceCharacter(10, 11, 1);
    ctx().input.eightWay = 2;
    RunFrames(1, true);
    ctx().input.eightWay = 0;
    RunFrames(1);
    EXPECT_EQ(Var(V0), 1);
    EXPECT_EQ(player.cellY, 11) << "the event blocked the step";
    // The event walks into the player: its own step starts it.
    player.PlaceCharacter(20, 5, 1);
    Game_Event& walker = Map().events[1];
    EXPECT_FALSE(EventStep(walker, 2, true));
    RunFrames(1);
    EXPECT_EQ(Var(V1), 1);
}

TEST_F(MapEventTest, AutorunAndParallelPagesRun) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(
        EventAt(1, 1, 1, CommandList({AddTo(V0, 1), Command(180, {2})}), ParallelTrigger));
    map.events.push_back(EventAt(2, 3, 1, CommandList({}), 1));
    LoadMap(3, map, 0, 10, 10);
    SetUpMain();
    EXPECT_FALSE(Map().events[1].startRequest) << "an autorun page without commands";
    RunFrames(1);
    EXPECT_EQ(Var(V0), 1);
    RunFrames(3);
    // Runs, waits two ticks, ends, and starts from the top again on the next frame.
    EXPECT_EQ(Var(V0), 2);
    RunFrames(4);
    EXPECT_EQ(Var(V0), 3);
}

TEST_F(MapEventTest, AnErasedEventFadesOutAndLosesItsPage) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 1, 1));
    LoadMap(3, map, 0, 10, 10);
    Game_Event& event = Map().events.front();
    event.eraseLeft = 30;
    event.eraseTotal = 30;
    event.eraseStartOpacity = 255;
    std::vector<int32_t> opacities;
    for (int32_t frame = 0; frame < 31; ++frame) {
        UpdateMapEvent(event);
        opacities.push_back(event.opacity);
    }
    EXPECT_EQ(opacities[0], 255 * 29 / 30);
    EXPECT_EQ(opacities[14], 255 * 15 / 30);
    EXPECT_EQ(opacities[29], 0);
    EXPECT_EQ(event.erased, 1);
    EXPECT_EQ(event.graphicFile, "");
    EXPECT_EQ(event.currentPage, -1);
    EXPECT_TRUE(event.runningList.empty());
    EXPECT_FALSE(event.SetCharacterGraphic("back.png"));
}

// Whether events move by their move type while the main interpreter runs an event is the running
// game's state's flag, which the allow and forbid commands set and a loaded save carries.
TEST_F(MapEventTest, EventsMoveDuringAnEventOnlyWhenTheStateAllowsIt) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(1, 2, 2);
    data.pages.front().route.options[0] = 2; // random
    data.pages.front().route.options[3] = 0; // moves once idle
    map.events.push_back(data);
    LoadMap(3, map, 0, 30, 20);
    std::vector<EventCommand> running = CommandList({});
    ctx().MainInterpreter.CommandList = &running;
    Game_Event& event = Map().events.front();
    for (const uint8_t allowed : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(allowed));
        ctx().activeGameState.party.MoveDuringEvents = allowed;
        event.PlaceCharacter(4, 4, 1);
        bool moved = false;
        for (int32_t frame = 0; frame < 60; ++frame) {
            UpdateMapEvent(event);
            moved = moved || event.cellX != 4 || event.cellY != 4;
        }
        EXPECT_EQ(moved, allowed != 0);
    }
    ctx().MainInterpreter.CommandList = nullptr;
}

TEST_F(MapEventTest, RandomMoversWaitByFrequencyAndApproachersComeNear) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(1, 2, 2);
    data.pages.front().route.options[0] = 2; // random
    data.pages.front().route.options[3] = 3; // waits more than 9 * 20 ticks
    map.events.push_back(data);
    LoadMap(3, map, 0, 30, 20);
    Game_Event& event = Map().events.front();
    StepRandom(2, 12345);
    int32_t firstMove = -1;
    for (int32_t frame = 1; frame <= 400 && firstMove < 0; ++frame) {
        UpdateMapEvent(event);
        if (event.cellX != 4 || event.cellY != 4 || event.idleTime == 0) {
            firstMove = frame;
        }
    }
    EXPECT_EQ(firstMove, 181);

    Game_Event& approacher = event;
    approacher.moveType = 3;
    approacher.moveFrequency = 0;
    approacher.PlaceCharacter(26, 20, 1);
    int32_t closest = 100;
    for (int32_t frame = 0; frame < 300; ++frame) {
        UpdateMapEvent(approacher);
        closest =
            std::min(closest, std::abs(approacher.cellX - 30) + std::abs(approacher.cellY - 20));
    }
    EXPECT_LE(closest, 2) << "it walks up to the player";
}

} // namespace

namespace {

// Event 1: page 0 adds 1 to V1, page 1 (V0 = 1) adds 10; V0 is 1 but the pages were not chosen
// again since.
class RunningPageCallTest : public MapEventTest {
protected:
    void SetUp() override {
        MapEventTest::SetUp();
        MapData map = EmptyMap(20, 15);
        MapEventData data = EventAt(1, 5, 5, CommandList({AddTo(V1, 1)}));
        AddPageWhileV0IsOne(data);
        data.pages[1].commands = CommandList({AddTo(V1, 10)});
        map.events.push_back(data);
        LoadMap(3, map, 0, 10, 10);
        SetVar(V0, 1);
    }

    // A common event that calls the running page of map event 1.
    void CallRunningPage() {
        std::vector<EventCommand> list = CommandList({Command(210, {1, -1})});
        EventInterpreter context = ContextRunning(list);
        RunEventInterpreter(context);
        DestroyEventInterpreter(context);
    }
};

TEST_F(RunningPageCallTest, NewDataChoosesThePageBeforeItRuns) {
    CallRunningPage();
    EXPECT_EQ(Var(V1), 10);
    EXPECT_EQ(Map().FindEvent(1)->currentPage, 1);
}

TEST_F(RunningPageCallTest, OldDataRunsThePageItHas) {
    ctx().basicSettings.shorts[15] = 322;
    CallRunningPage();
    EXPECT_EQ(Var(V1), 1);
    EXPECT_EQ(Map().FindEvent(1)->currentPage, 0);
}

// A parallel page that calls its own event's running page after changing what chooses the page:
// the switch would take away the context that runs the call, so it waits for the map's next
// update.
TEST_F(MapEventTest, AParallelPageCallingItsOwnRunningPageSwitchesAtTheNextUpdate) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(
        1, 5, 5,
        CommandList({Command(180, {1}), AddTo(V0, 1), Command(210, {-1, -1}), AddTo(V1, 1)}),
        ParallelTrigger);
    AddPageWhileV0IsOne(data);
    data.pages[1].trigger = 0;
    data.pages[1].commands = CommandList({});
    map.events.push_back(data);
    LoadMap(3, map, 0, 10, 10);
    SetUpMain();
    Game_Event& event = *Map().FindEvent(1);
    for (int32_t frame = 0; frame < 6 && Var(V0) == 0; ++frame) {
        RunFrames(1);
    }
    ASSERT_EQ(Var(V0), 1) << "the parallel page made its call";
    RunFrames(1);
    EXPECT_EQ(event.currentPage, 1);
    EXPECT_TRUE(event.parallelInterpreters.empty());
}

// A parallel page waits for its message or its choices, and its page switches: the windows close
// in that frame, so that the new page's message shows at once rather than waiting behind a window
// that nobody waits for any more.
class ParallelPageWindowTest : public MapEventTest {
protected:
    void SetUp() override {
        MapEventTest::SetUp();
        ctx().messageWindow = &message;
        ctx().choiceWindow = &choice;
    }
    void TearDown() override {
        ctx().messageWindow = nullptr;
        ctx().choiceWindow = nullptr;
        MapEventTest::TearDown();
    }

    // The map and the interpreters, then the windows, in the frame update's order.
    void Frame() {
        RunFrames(1);
        UpdateChoiceWindow();
        UpdateMessageWindow();
    }

    MessageWindow message;
    ChoiceWindow choice;
};

TEST_F(ParallelPageWindowTest, APageSwitchClosesTheWindowsTheOldPageWaitedFor) {
    const EventCommand choices = Command(102, {2 | (3 << 4)}, 0, {"yes", "no"});
    const EventCommand first = Command(101, {}, 0, {"first"});
    const struct {
        const char* what;
        std::vector<EventCommand> firstPage;
    } cases[] = {
        {"a message", CommandList({first})},
        {"choices", CommandList({choices})},
        {"a message with its choices", CommandList({first, choices})},
    };
    MessageWindowsState& handover = ctx().messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseChoiceWindow();
        CloseMessageWindow();
        SetVar(V0, 0);
        MapData map = EmptyMap(20, 15);
        MapEventData data = EventAt(1, 5, 5, c.firstPage, ParallelTrigger);
        AddPageWhileV0IsOne(data);
        data.pages[1].commands = CommandList({Command(101, {}, 0, {"second"})});
        map.events.push_back(data);
        LoadMap(3, map, 0, 10, 10);
        SetUpMain();
        // The window is up and past its open delay.
        for (int32_t frame = 0; frame < 3; ++frame) {
            Frame();
        }
        Game_Event& event = *Map().FindEvent(1);
        ASSERT_EQ(event.currentPage, 0);
        ASSERT_TRUE(event.parallelInterpreters.front().WindowWait);
        ASSERT_TRUE(message.open != 0 || choice.open != 0) << "the first page's window is up";

        SetVar(V0, 1);
        Map().EventRefreshRequest = true;
        Frame();
        ASSERT_EQ(event.currentPage, 1);
        EXPECT_EQ(choice.open, 0);
        EXPECT_TRUE(handover.choices.ChoiceText.empty());
        EXPECT_EQ(message.open, 1);
        EXPECT_EQ(message.renderer.text, "second") << "the new page's message shows at once";
        ASSERT_EQ(event.parallelInterpreters.size(), 1u);
        EXPECT_EQ(handover.message.MessageWaiter, &event.parallelInterpreters.front());
    }
}

} // namespace
