/*
 * Tests of the event run loop: how ExecuteEventCommands chains commands within one call, and how
 * RunEventInterpreter and the parallel common-event entries advance frame by frame. They cover
 * loops, waits, case branches, children and return values, reservations, map-event starts, and the
 * flags the dispatcher's own codes set. Many tests put the commands in common event 0 with trigger
 * 0x21, which autoruns while V2 == 0, and end the list with V2 = 1 so the autorun does not start
 * again. RunFrame resets the frame's command count, then runs the main context and after it every
 * parallel entry in list order. Tests that repeat cases reset V2 or the main context, then call
 * SetUpMain so the autorun can start again.
 */
#include "data/archive/file_layer.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_compiler.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"
#include "platform/os/close_request.h"
#include "platform/os/folder_index.h"
#include "writer/common_event_writer.h"

#include <csignal>

namespace {

// variable = variable + amount
EventCommand Add(VariableId target, int32_t amount, int8_t indent = 0) {
    // Operands are the target, the left side, the right side and an operator word, here 0. Passing
    // the target as the left side turns the store into target = target + amount.
    return Command(121, {target, target, amount, 0}, indent);
}

// variable = value
EventCommand Assign(VariableId target, int32_t value, int8_t indent = 0) {
    return Command(121, {target, value, 0, 0}, indent);
}

// Returns a reference into ctx().commonEventList, which SetUp sized to three entries, so number
// must be 0 to 2. The trigger's low nibble is the start kind and its high nibble the operator, as
// the operator test shows with c.op << 4 | 1.
CommonEvent& SetCommonEvent(int32_t number, std::vector<EventCommand> commands, uint8_t trigger,
                            int32_t conditionVariable = V2, int32_t conditionValue = 0) {
    CommonEvent& event = ctx().commonEventList[static_cast<size_t>(number)];
    event.commands = std::move(commands);
    event.trigger = trigger;
    event.conditionVariable = conditionVariable;
    event.conditionValue = conditionValue;
    return event;
}

class RunLoopTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        // Tests hold references to map events while adding more.
        ctx().gameMap.events.reserve(16);
    }

    EventInterpreter& Main() { return ctx().MainInterpreter; }

    // Tests call this after their events are in place, and again after resetting V2 or Main(), so
    // the autorun can start afresh.
    void SetUpMain() { SetupEventInterpreter(0, true, Main()); }

    // One frame of the interpreters, as the frame update runs them.
    void RunFrame() {
        // The count is the frame's budget of chained commands, so each frame starts it from 0.
        ctx().interpreterRun.CommandCount = 0;
        RunEventInterpreter(Main());
        for (ParallelCommonEntry& entry : ctx().gameMap.parallelCommonEvents) {
            RunParallelCommonEvent(entry);
        }
    }

    // Common event 0 autoruns while V2 == 0 and runs `commands`; the main context is set up.
    void Autorun(std::vector<EventCommand> commands) {
        SetCommonEvent(0, std::move(commands), 0x21);
        SetUpMain();
    }

    // The event goes into both the map data and the live event list, the live one built for map 3.
    // The returned reference stays valid because SetUp reserved room.
    Game_Event& AddMapEvent(int32_t id, std::vector<EventCommand> commands) {
        MapEventData data;
        data.id = id;
        data.pages.front().commands = std::move(commands);
        ctx().gameMap.data.events.push_back(data);
        return ctx().gameMap.events.emplace_back(3, data);
    }
};

// Expected values: three passes give V0 = 3, while counts of 0 and -2 run no pass. V1 = 4 as the
// count gives 4 passes. The branch breaks the endless loop at V0 = 5. Continue (176) skips V1 += 1
// on every pass. Nested loops of 2 and 3 passes give 6.
TEST_F(RunLoopTest, LoopsRunTheirPassesAndLeaveByBreakContinueAndTheirEnd) {
    struct Case {
        const char* name;
        std::vector<EventCommand> body;
        int32_t v0;
        int32_t v1;
    };
    const Case cases[] = {
        {"counted 3",
         CommandList({Command(179, {3}), Add(V0, 1, 1), Command(0, {}, 1), Command(498)}), 3, 0},
        {"counted 0",
         CommandList({Command(179, {0}), Add(V0, 1, 1), Command(0, {}, 1), Command(498)}), 0, 0},
        {"counted -2",
         CommandList({Command(179, {-2}), Add(V0, 1, 1), Command(0, {}, 1), Command(498)}), 0, 0},
        {"count from a variable",
         CommandList(
             {Assign(V1, 4), Command(179, {V1}), Add(V0, 1, 1), Command(0, {}, 1), Command(498)}),
         4, 4},
        // Endless loop left by a branch on the counter.
        {"endless with break",
         CommandList({Command(170), Add(V0, 1, 1), Command(111, {1, V0, 5, 0x12}, 1),
                      Command(401, {1}, 1), Command(171, {}, 2), Command(0, {}, 2),
                      Command(499, {}, 1), Command(0, {}, 1), Command(498)}),
         5, 0},
        // Continue skips the rest of the body; in the last pass it leaves the loop.
        {"continue",
         CommandList({Command(179, {3}), Add(V0, 1, 1), Command(176, {}, 1), Add(V1, 1, 1),
                      Command(0, {}, 1), Command(498)}),
         3, 0},
        // Nested counted loops: 2 x 3 passes.
        {"nested",
         CommandList({Command(179, {2}), Command(179, {3}, 1), Add(V0, 1, 2), Command(0, {}, 2),
                      Command(498, {}, 1), Command(0, {}, 1), Command(498)}),
         6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVar(V0, 0);
        SetVar(V1, 0);
        std::vector<EventCommand> body = c.body;
        // body.end() - 1 is the end-of-list command that CommandList appends, so V2 = 1 runs just
        // before it.
        body.insert(body.end() - 1, Command(121, {V2, 1, 0, 0}));
        Autorun(body);
        RunFrame();
        EXPECT_EQ(Var(V0), c.v0);
        EXPECT_EQ(Var(V1), c.v1);
        EXPECT_TRUE(Main().LoopIndents.empty());
        EXPECT_TRUE(Main().LoopCounts.empty());
        // V2 is cleared again so the next case's autorun starts.
        SetVar(V2, 0);
    }
}

// The context stands on the 498 with one pass left. That pass goes back to the 170, and on the
// next arrival no pass is left, so the list runs to its end. The context then shows line -1 and no
// list.
TEST_F(RunLoopTest, EndlessLoopEndsAfterItsPassCountAtTheLatest) {
    EventInterpreter context;
    std::vector<EventCommand> list = CommandList({Command(170), Command(498)});
    context.CommandList = &list;
    context.LoopIndents = {0};
    context.LoopCounts = {1};
    context.Line = 1;
    ctx().interpreterRun.CommandCount = 0;
    // The loop end with one pass left goes back; with none left it falls through to the end.
    EXPECT_TRUE(ExecuteEventCommands(context));
    EXPECT_EQ(context.Line, -1);
    EXPECT_EQ(context.CommandList, nullptr);
}

// 180 {30} starts its wait in frame 1, and V0 is still 0 after frame 30; the add runs in frame 31.
// With FrameStep 2 each frame removes two ticks, so the add runs in frame 16.
TEST_F(RunLoopTest, WaitsCountDownByTheFrameStep) {
    Autorun(CommandList({Command(180, {30}), Add(V0, 1), Command(180, {-5}), Add(V1, 1),
                         Command(121, {V2, 1, 0, 0})}));
    RunFrame();
    EXPECT_EQ(Var(V0), 0);
    for (int frame = 1; frame < 30; ++frame) {
        RunFrame();
    }
    EXPECT_EQ(Var(V0), 0) << "30 ticks take 30 frames";
    RunFrame();
    // A negative wait waits no tick: the rest runs in the same frame.
    EXPECT_EQ(Var(V0), 1);
    EXPECT_EQ(Var(V1), 1);

    SetVar(V0, 0);
    SetVar(V2, 0);
    ctx().shell.FrameStep = 2;
    Autorun(CommandList({Command(180, {30}), Add(V0, 1), Command(121, {V2, 1, 0, 0})}));
    for (int frame = 0; frame < 15; ++frame) {
        RunFrame();
    }
    EXPECT_EQ(Var(V0), 0);
    RunFrame();
    EXPECT_EQ(Var(V0), 1) << "at frame step 2 the 30 ticks pass in 15 frames";
}

TEST_F(RunLoopTest, CommentsRunInTheSameCallAndRecheckEndsIt) {
    std::vector<EventCommand> list;
    for (int i = 0; i < 10; ++i) {
        list.push_back(Command(103, {}, 0, {"note"}));
    }
    list.push_back(Command(101, {}, 0, {"hello"}));
    list.push_back(Add(V0, 1));
    list.push_back(Command(1002));
    list.push_back(Add(V0, 1));
    list.push_back(Command(EndOfCommands));
    EventInterpreter context = ContextRunning(list);
    ctx().interpreterRun.CommandCount = 0;

    EXPECT_TRUE(ExecuteEventCommands(context));
    EXPECT_EQ(context.Line, 10) << "the ten comments and then the message, in one call";
    EXPECT_EQ(ctx().interpreterRun.CommandCount, 10);
    ++context.Line;
    EXPECT_TRUE(ExecuteEventCommands(context));
    EXPECT_EQ(context.Line, 12) << "stopped at the recheck";
    EXPECT_EQ(Var(V0), 1);
}

// 111 holds two conditions: V0 == 2 selects case 1 and V0 == 7 selects case 2. Case headers 401
// {1} and {2} and else header 420 follow. V0 = 2, 7 and 5 give 10, 20 and 30.
TEST_F(RunLoopTest, CaseHeadersRunOnlyTheFirstMatchingCase) {
    // Branch on V0 == 2: case 1; V0 == 7: case 2; else.
    auto list = [](int32_t value) {
        return CommandList({Assign(V0, value), Command(111, {2, V0, 2, 0x12, V0, 7, 0x12}),
                            Command(401, {1}), Assign(V1, 10, 1), Command(0, {}, 1),
                            Command(401, {2}), Assign(V1, 20, 1), Command(0, {}, 1),
                            Command(420, {0}), Assign(V1, 30, 1), Command(0, {}, 1), Command(499),
                            Command(121, {V2, 1, 0, 0})});
    };
    for (auto [value, expected] : {std::pair{2, 10}, {7, 20}, {5, 30}}) {
        SetVar(V1, 0);
        SetVar(V2, 0);
        Autorun(list(value));
        RunFrame();
        EXPECT_EQ(Var(V1), expected) << "V0 = " << value;
    }
}

// AccelerateCommonEvents compiles the list, so the loop reaches the frame limit in one frame. Each
// pass runs several commands, so V0 ends between one and five million. The loop then waits three
// ticks. The next run hits the limit again, which makes a second report.
TEST_F(RunLoopTest, OverrunIsReportedOnceThenTheEventWaitsAndGoesOn) {
    // An endless loop without a wait, compiled so that five million commands pass quickly.
    Autorun(CommandList({Command(170), Add(V0, 1, 1), Command(0, {}, 1), Command(498)}));
    AccelerateCommonEvents(store());
    SetUpMain();
    RunFrame();
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("5 million")) << ErrorLog();
    // Three ticks, the first of them counted in the frame of the report.
    EXPECT_EQ(Main().WaitCounter, 2);
    const int32_t afterFirstFrame = Var(V0);
    EXPECT_GT(afterFirstFrame, 1000000);
    EXPECT_LT(afterFirstFrame, 5000000);
    // The frame of the report was the first of the three ticks.
    for (int frame = 0; frame < 2; ++frame) {
        RunFrame();
    }
    EXPECT_EQ(Var(V0), afterFirstFrame) << "three ticks of waiting";
    RunFrame();
    EXPECT_GT(Var(V0), afterFirstFrame) << "the loop goes on where it stopped";
    EXPECT_EQ(Reports(), 2u);
}

TEST_F(RunLoopTest, ChildRunsAloneAndItsReturnValueArrivesInTheFrameItEnds) {
    // The caller waits for the child; the child waits one frame, then sets its self variable 3.
    std::vector<EventCommand> callee =
        CommandList({Command(180, {1}), Command(121, {1600003, 77, 0, 0})});
    std::vector<EventCommand> caller = CommandList({Add(V0, 1), Add(V0, 1)});
    EventInterpreter context = ContextRunning(caller);
    context.Line = 1;
    context.ReturnTarget = V1;
    context.ReturnSource = 15000000 + 100 * 2 + 3;
    EventInterpreter& child = context.Children.emplace_back();
    child.CommandList = &callee;
    child.MapId = 3;
    child.MapEventId = -1;
    child.CommonEventId = 2;
    child.Parent = &context;
    child.Depth = 1;

    ctx().interpreterRun.CommandCount = 0;
    RunEventInterpreter(context);
    EXPECT_EQ(context.Children.size(), 1u);
    EXPECT_EQ(Var(V0), 0) << "the caller does nothing while its child runs";
    ctx().interpreterRun.CommandCount = 0;
    RunEventInterpreter(context);
    EXPECT_TRUE(context.Children.empty());
    EXPECT_EQ(Var(V1), 77);
    EXPECT_EQ(Var(V0), 1) << "the caller goes on with its next command in the same frame";
    EXPECT_EQ(context.ReturnTarget, 0);
}

// The reserved common event 1 runs first and waits a frame. Its end lets the requested map event
// run in the third frame, and that clears the request.
TEST_F(RunLoopTest, ReservedCommonEventRunsBeforeAStartedMapEvent) {
    SetCommonEvent(1, CommandList({Assign(V0, 1), Command(180, {1})}), 0);
    SetCommonEvent(2, CommandList({Command(211, {500001})}), 0);
    Game_Event& event = AddMapEvent(4, CommandList({Assign(V1, 2)}));
    SetUpMain();
    event.startRequest = true;
    ctx().interpreter.ReservedCommonEvent = 1;
    RunFrame();
    EXPECT_EQ(Var(V0), 1);
    EXPECT_EQ(Var(V1), 0);
    EXPECT_EQ(Main().CommonEventId, 1);
    RunFrame();
    RunFrame();
    EXPECT_EQ(Var(V1), 2) << "the map event runs after the reserved common event";
    EXPECT_FALSE(event.startRequest);
}

// The first event in the list starts even though its id 7 is larger. The started event turns to
// the player and keeps its direction before the talk, 4.
TEST_F(RunLoopTest, MapEventsStartInListOrderAndAutorunOnesKeepTheirRequest) {
    Game_Event& first = AddMapEvent(7, CommandList({Assign(V0, 7), Command(180, {5})}));
    Game_Event& second = AddMapEvent(3, CommandList({Assign(V1, 3)}));
    SetUpMain();
    first.startRequest = true;
    second.startRequest = true;
    first.direction = 4;
    RunFrame();
    EXPECT_EQ(Var(V0), 7);
    EXPECT_EQ(Var(V1), 0);
    EXPECT_FALSE(first.startRequest);
    EXPECT_TRUE(second.startRequest) << "the later event keeps its request";
    EXPECT_TRUE(first.facedPlayer);
    EXPECT_EQ(first.directionBeforeTalk, 4);

    // An autorun event keeps its start request and does not turn.
    Game_Event& autorun = AddMapEvent(9, CommandList({Add(V2, 1), Command(180, {1})}));
    autorun.trigger = 1;
    autorun.startRequest = true;
    second.startRequest = false;
    // The main context is replaced, because the first event's five-frame wait would otherwise
    // still hold it.
    Main() = EventInterpreter();
    SetUpMain();
    RunFrame();
    EXPECT_EQ(Var(V2), 1);
    EXPECT_TRUE(autorun.startRequest);
    EXPECT_FALSE(autorun.facedPlayer);
}

// The event ends in the frame it starts, so it is turned back to direction 8, and the main context
// is cleared.
TEST_F(RunLoopTest, EndOfAStartedMapEventTurnsItBack) {
    Game_Event& event = AddMapEvent(4, CommandList({Assign(V0, 1)}));
    SetUpMain();
    event.startRequest = true;
    event.direction = 8;
    RunFrame();
    EXPECT_EQ(Var(V0), 1);
    EXPECT_FALSE(event.facedPlayer);
    EXPECT_EQ(event.direction, 8);
    EXPECT_EQ(Main().MapEventId, -1);
    EXPECT_EQ(Main().CommandList, nullptr);
}

// With V1 = 6, the cases show operator 0 is >, 1 is >=, 2 is ==, 3 is <=, 4 is <, 5 is != and 6 is
// a bit test: 6 & 4 starts, 6 & 1 does not. Operators 7 and 15 start nothing.
TEST_F(RunLoopTest, AutorunCommonEventsStartByTheirOperator) {
    struct Case {
        uint8_t op;
        int32_t value;
        bool starts;
    };
    // The start variable V1 holds 6; the trigger value is 4 (0b100).
    const Case cases[] = {{0, 4, true},  {0, 6, false}, {1, 6, true},  {2, 6, true},
                          {2, 4, false}, {3, 6, true},  {3, 5, false}, {4, 7, true},
                          {4, 6, false}, {5, 4, true},  {5, 6, false}, {6, 4, true},
                          {6, 1, false}, {7, 4, false}, {15, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "operator " << int{c.op} << " value " << c.value);
        SetVar(V0, 0);
        SetVar(V1, 6);
        SetCommonEvent(0, CommandList({Assign(V0, 1), Command(180, {1})}),
                       static_cast<uint8_t>(c.op << 4 | 1), V1, c.value);
        Main() = EventInterpreter();
        SetUpMain();
        RunFrame();
        EXPECT_EQ(Var(V0), c.starts ? 1 : 0);
    }
}

TEST_F(RunLoopTest, StartVariableOfThisCommonEventIsItsOwnSelfVariable) {
    SetCommonEvent(2, CommandList({Assign(V0, 1), Command(180, {1})}), 0x21, 1600004, 9);
    // The same cell formula as in the child test, for self variable 4 of common event 2.
    SetVar(15000000 + 200 + 4, 9);
    SetUpMain();
    RunFrame();
    EXPECT_EQ(Var(V0), 1);
}

// RefreshParallelCommonEvent adds a parallel context only while the trigger condition holds. It
// removes the context as soon as the condition fails, even in the middle of the event. Each run
// adds 1, waits a frame, adds 100 and ends, then starts over: 1, 101, 102.
TEST_F(RunLoopTest, ParallelCommonEventsRestartAndStopByTheirCondition) {
    // Kind 2: runs while V1 == 1; each run adds 1 to V0 and waits a frame.
    SetCommonEvent(1, CommandList({Add(V0, 1), Command(180, {1}), Add(V0, 100)}), 0x22, V1, 1);
    SetUpMain();
    ParallelCommonEntry& entry = ctx().gameMap.parallelCommonEvents.emplace_back();
    entry.commonEventId = 1;
    RefreshParallelCommonEvent(entry);
    EXPECT_TRUE(entry.contexts.empty());

    SetVar(V1, 1);
    RefreshParallelCommonEvent(entry);
    ASSERT_EQ(entry.contexts.size(), 1u);
    EXPECT_EQ(entry.contexts[0].IsParallel, 1);
    RunFrame();
    EXPECT_EQ(Var(V0), 1);
    RunFrame();
    EXPECT_EQ(Var(V0), 101) << "the event ended after its wait";
    RunFrame();
    EXPECT_EQ(Var(V0), 102) << "and started again from its first command";

    // The condition stops holding in the middle of the event: the context goes at once.
    SetVar(V1, 0);
    RefreshParallelCommonEvent(entry);
    EXPECT_TRUE(entry.contexts.empty());
    RunFrame();
    EXPECT_EQ(Var(V0), 102);

    // The stopped context was the last to run: error locations no longer read it.
    EXPECT_EQ(ctx().interpreterRun.CurrentInterpreter, nullptr);
    EXPECT_NE(FormatEventLocation().find("Line 0"), std::string::npos) << "the run loop's place";

    // Kind 3 always runs; other kinds never.
    SetCommonEvent(1, CommandList({Add(V0, 1), Command(180, {1})}), 0x03);
    RefreshParallelCommonEvent(entry);
    EXPECT_EQ(entry.contexts.size(), 1u);
    SetCommonEvent(1, CommandList({Add(V0, 1)}), 0x01);
    RefreshParallelCommonEvent(entry);
    EXPECT_TRUE(entry.contexts.empty());
}

TEST_F(RunLoopTest, ReserveEventCommandForms) {
    struct Case {
        int32_t operand;
        int32_t running;
        int32_t reserved;
    };
    // 600100 + k is relative to the running event, limited to the three events: 1 + 0 = 1, 1 - 2
    // gives 0 and 1 + 100 gives 2. 500000 + k names event k directly.
    const Case cases[] = {
        {600100, 1, 1}, {600099, 1, 0}, {600098, 1, 0}, {600101, 1, 2},
        {600200, 1, 2}, {500002, 0, 2}, {500000, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        EventCommand command = Command(211, {c.operand});
        EventInterpreter context = ContextFor(command, c.running);
        std::vector<EventCommand> list{command, Command(EndOfCommands)};
        context.CommandList = &list;
        context.Line = 0;
        ctx().interpreter.ReservedCommonEvent = -1;
        ctx().interpreterRun.CommandCount = 0;
        EXPECT_TRUE(ExecuteEventCommands(context));
        EXPECT_EQ(ctx().interpreter.ReservedCommonEvent, c.reserved);
    }
    // A map event with commands gets its start request; one without commands does not.
    Game_Event& withCommands = AddMapEvent(5, CommandList({}));
    AddMapEvent(6, {});
    for (int32_t id : {5, 6, 8}) {
        EventCommand command = Command(211, {id});
        std::vector<EventCommand> list{command, Command(EndOfCommands)};
        EventInterpreter context = ContextFor(list[0]);
        context.CommandList = &list;
        ExecuteEventCommands(context);
    }
    EXPECT_TRUE(withCommands.startRequest);
    EXPECT_FALSE(ctx().gameMap.events[1].startRequest);
}

TEST_F(RunLoopTest, WatchedStoresWriteOneLineWhileTheDebugWindowIsOpen) {
    ctx().interpreter.VariableWatchSet.insert(V0);
    Autorun(CommandList({Assign(V0, 5), Assign(V1, 6), Command(180, {1})}));
    RunFrame();
    EXPECT_EQ(ctx().DebugLogText, "") << "no line while the window is closed";

    SetVar(V2, 0);
    SetUpMain();
    ctx().DebugWindowOpen = true;
    RunFrame();
    EXPECT_EQ(ctx().DebugLogText, "# ValWatch=>  2000000 = 5\r\n     -->[Common0/0line]\r\n");
    EXPECT_TRUE(ctx().DebugLogChanged);
}

TEST_F(RunLoopTest, DatabaseReadOfAMissingPartIsReportedWithTheLocation) {
    // User DB type 0 has two records: data 5 does not exist.
    Autorun(CommandList({Command(121, {V0, 1000000000 + 5 * 100, 0, 0}), Command(180, {1})}));
    RunFrame();
    // The run loop reports after the call, at the line where the chained commands stopped.
    EXPECT_TRUE(LogHolds("Ev-1 Common0 Line1 Attempted to read a part of the DB")) << ErrorLog();
    EXPECT_EQ(ctx().DatabaseReadErrorFlag, 0);
}

TEST_F(RunLoopTest, WrittenCommonEventsLoadCompileAndRunFrameByFrame) {
    constexpr int32_t V9 = 2000009;
    writer::CommonEventFileContents file;
    file.events.resize(3);
    // 0, autorun while V9 == 0: V1 = 3; five passes of V0 += V1 with a wait each; then common
    // event 1 doubles V0 and hands it back into V2; V9 = 1 ends the autorun.
    file.events[0].trigger = 0x21;
    file.events[0].conditionVariable = V9;
    file.events[0].commands =
        CommandList({Assign(V1, 3), Command(179, {5}), Command(121, {V0, V0, V1, 0}, 1),
                     Command(180, {1}, 1), Command(0, {}, 1), Command(498),
                     Command(210, {500001, 1 | 1 << 24, V0, V2}), Assign(V9, 1)});
    // 1: its self variable 0 (the number argument) doubled, and returned.
    file.events[1].commands = CommandList({Command(121, {1600000, 1600000, 2, 2 << 12})});
    file.events[1].returnVariable = 0;
    // 2, parallel always: V3 += 1, then a wait.
    file.events[2].trigger = 0x03;
    file.events[2].commands = CommandList({Add(V3, 1), Command(180, {1})});
    for (size_t i = 0; i < file.events.size(); ++i) {
        file.events[i].id = static_cast<int32_t>(i);
    }
    // The data folder and root point into the fixture's game folder, where the written file is
    // placed.
    ctx().shell.DataFolder = "Data/";
    ctx().shell.DataRoot = folder_.WithSlash() + "Data/";
    writer::WriteFileBytes(folder_.Path() / "Data/BasicData/CommonEvent.dat",
                           writer::WriteCommonEventFile(file));
    ASSERT_EQ(LoadCommonEvents("BasicData/CommonEvent.dat"), 1);
    // The store is rebuilt after the load, then AccelerateCommonEvents compiles the loaded lists.
    ConstructVariableStore(store(), &ctx().activeGameState);
    AccelerateCommonEvents(store());
    EXPECT_EQ(ctx().commonEventList[0].commands[2].arguments[0], 210000) << "compiled";
    SetUpMain();
    ParallelCommonEntry& entry = ctx().gameMap.parallelCommonEvents.emplace_back();
    entry.commonEventId = 2;
    RefreshParallelCommonEvent(entry);

    // Each loop pass waits a frame: V0 is 3 × 5 = 15 by frame 5. Common event 1 then doubles it
    // into V2 = 30. The parallel event adds 1 and waits, then restarts a frame later, so 10 frames
    // give V3 = 5.
    for (int frame = 1; frame <= 10; ++frame) {
        RunFrame();
        if (frame == 5) {
            EXPECT_EQ(Var(V0), 15) << "one pass a frame";
            EXPECT_EQ(Var(V2), 0);
        }
    }
    EXPECT_EQ(Var(V0), 15);
    EXPECT_EQ(Var(V2), 30);
    EXPECT_EQ(Var(V9), 1);
    EXPECT_EQ(Main().CommandList, nullptr) << "the autorun no longer starts";
    EXPECT_EQ(Var(V3), 5) << "the parallel event starts again in the frame after it ended";
    EXPECT_EQ(Reports(), 0u) << ErrorLog();
}

// ---- The dispatcher's own commands.

// One call of the dispatcher over `list` from line 0, as common event 0 on map 3.
EventInterpreter RunOneCall(std::vector<EventCommand>& list) {
    EventInterpreter context;
    context.MapId = 3;
    context.MapEventId = -1;
    context.CommandList = &list;
    ctx().interpreterRun.CommandCount = 0;
    EXPECT_TRUE(ExecuteEventCommands(context));
    return context;
}

// After a chaining code, the add runs in the same call and the frame count is 2. After an ending
// code, neither happens and the count stays 0.
TEST_F(RunLoopTest, EachCodeEndsTheCallOrChainsTheNextCommandAsItsTableSays) {
    const std::vector<int32_t> chaining = {
        // Inline commands and commands that do nothing (no operands: the case headers find
        // their state 0, the counted loop finds no loop end to leave by).
        0, 103, 107, 141, 170, 171, 176, 179, 212, 401, 402, 420, 421, 498, 499, 1000, 1001,
        // Handlers whose entry reads continue.
        106, 124, 125, 126, 140, 150, 250, 251, 252,
        // Codes without a meaning, and codes from 103000 up that are no compiled form.
        -2, -100, 1, 100, 108, 110, 113, 120, 127, 129, 131, 139, 142, 149, 152, 159, 163, 169, 181,
        200, 203, 209, 214, 219, 223, 229, 232, 239, 243, 249, 253, 259, 261, 269, 271, 279, 282,
        289, 291, 299, 301, 400, 403, 419, 422, 497, 500, 999, 1003, 10000, 10002, 102999, 103001,
        111007, 250102};
    const std::vector<int32_t> ending = {104, 105, 160, 161, 172, 174, 177, 178,  180,
                                         202, 211, 230, 231, 240, 241, 280, 1002, EndOfCommands};
    for (const bool chains : {true, false}) {
        for (const int32_t code : chains ? chaining : ending) {
            SCOPED_TRACE(code);
            SetVar(V0, 0);
            // GameState is set back to 1 each time, because 174 in the ending list returns to the
            // title and sets it to 0.
            ctx().appState.GameState = 1;
            std::vector<EventCommand> list = CommandList({Command(code), Add(V0, 1)});
            RunOneCall(list);
            EXPECT_EQ(Var(V0), chains ? 1 : 0);
            // Each chained command counts against the frame's limit; one that ends the call not.
            EXPECT_EQ(ctx().interpreterRun.CommandCount, chains ? 2 : 0);
        }
    }
}

// 104 and 105 set the close flags for choices and message. 177 and 178 switch the map display off
// and on. 231 and 230 turn party movement during events off and on. 202 sets RouteWait on the
// context.
TEST_F(RunLoopTest, FlagCommandsSetTheirFlagsAndReturnToTitleEndsTheEvent) {
    const auto run = [](EventCommand command) {
        std::vector<EventCommand> list = CommandList({command});
        return RunOneCall(list);
    };
    Context& c = ctx();
    run(Command(104));
    EXPECT_TRUE(c.interpreter.CloseChoices);
    EXPECT_FALSE(c.interpreter.CloseMessage);
    run(Command(105));
    EXPECT_TRUE(c.interpreter.CloseMessage);
    run(Command(177));
    EXPECT_EQ(c.activeGameState.screen.MapDisplayOn, 0) << "the frame shows the still image";
    run(Command(178));
    EXPECT_EQ(c.activeGameState.screen.MapDisplayOn, 1);
    run(Command(231));
    EXPECT_EQ(c.activeGameState.party.MoveDuringEvents, 0);
    run(Command(230));
    EXPECT_EQ(c.activeGameState.party.MoveDuringEvents, 1);
    EXPECT_TRUE(run(Command(202)).RouteWait);

    const EventInterpreter ended = run(Command(174));
    EXPECT_EQ(c.appState.GameState, 0);
    EXPECT_EQ(c.appState.ResetCause, 2) << "the return to the title is the reset's cause";
    EXPECT_EQ(ended.CommandList, nullptr);
    EXPECT_EQ(ended.Line, -1);
}

// The second operand's low 16 bits are the time. Bits 16 and up set the flag: 1 gives 1, and 2
// gives 0. A third operand replaces the time and is read as a variable, so V1 gives 90.
TEST_F(RunLoopTest, TransitionSettingKeepsImageTimeAndFlag) {
    struct Case {
        const char* name;
        std::vector<int32_t> operands;
        int32_t image;
        int32_t time;
        int32_t flag;
    };
    SetVar(V1, 90);
    const Case cases[] = {
        // The image is taken as it stands, even when it looks like a variable.
        {"three arguments", {V0, 0x10000 | 45}, V0, 45, 1},
        {"the time in the low 16 bits", {7, 0x2FFFF}, 7, 0xFFFF, 0},
        {"four arguments: the time is the fourth, resolved", {7, 0x1002D, V1}, 7, 90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EventCommand> list = CommandList({Command(160, c.operands)});
        RunOneCall(list);
        const ActiveGameState& state = ctx().activeGameState;
        EXPECT_EQ(state.screen.TransitionImage, c.image);
        EXPECT_EQ(state.screen.TransitionTime, c.time);
        EXPECT_EQ(state.screen.TransitionFlag, c.flag);
    }
}

// Settings 0x023: the low nibble 3 gives amplitude 2³ = 8, the next nibble 2 gives speed 2² = 4,
// and the third nibble 0 is vertical. 0x151 gives 2, 32 and horizontal. The duration is the time
// plus 1.
TEST_F(RunLoopTest, ShakeScreenStartsOneDirectionOrStopsBoth) {
    const auto shake = [](int32_t settings, int32_t time) {
        std::vector<EventCommand> list = CommandList({Command(280, {settings, time})});
        RunOneCall(list);
    };
    const GameMap& map = ctx().gameMap;
    const auto expectShake = [](const GameMap::Shake& s, int32_t amplitude, int32_t speed,
                                int32_t duration) {
        EXPECT_EQ(s.amplitude, amplitude);
        EXPECT_EQ(s.speed, speed);
        EXPECT_EQ(s.duration, duration);
        EXPECT_EQ(s.direction, 1);
    };
    // Kind 0 is vertical: amplitude 2^3, speed 2^2, 29 + 1 frames.
    shake(0x023, 29);
    expectShake(map.verticalShake, 8, 4, 30);
    EXPECT_EQ(map.horizontalShake.duration, 0);
    // Kind 1 is horizontal, the time from a variable.
    SetVar(V1, 9);
    shake(0x151, V1);
    expectShake(map.horizontalShake, 2, 32, 10);
    expectShake(map.verticalShake, 8, 4, 30);
    // Other kinds change nothing.
    shake(0x300, 5);
    EXPECT_EQ(map.verticalShake.duration, 30);
    EXPECT_EQ(map.horizontalShake.duration, 10);
    // Kind 2 stops both.
    shake(0x200, 5);
    EXPECT_EQ(map.verticalShake.duration, 0);
    EXPECT_EQ(map.horizontalShake.duration, 0);
    // The longest time wraps around like every integer of the game.
    SetVar(V1, INT32_MAX);
    shake(0x000, V1);
    EXPECT_EQ(map.verticalShake.duration, INT32_MIN);
}

// 107 clears the debug text only while the window is open. 141 reports at its line, then chains
// on, so the add still runs.
TEST_F(RunLoopTest, ClearDebugTextWorksOnlyWhileTheWindowIsOpenAndSpeechIsReported) {
    Context& c = ctx();
    c.DebugLogText = "old lines";
    std::vector<EventCommand> clear = CommandList({Command(107)});
    RunOneCall(clear);
    EXPECT_EQ(c.DebugLogText, "old lines");
    EXPECT_FALSE(c.DebugLogChanged);
    c.DebugWindowOpen = true;
    RunOneCall(clear);
    EXPECT_EQ(c.DebugLogText, "");
    EXPECT_TRUE(c.DebugLogChanged);

    std::vector<EventCommand> speech = CommandList({Command(141), Add(V0, 1)});
    RunOneCall(speech);
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("This process is not executed.")) << ErrorLog();
    EXPECT_TRUE(LogHolds("[Speech Synthesis]<Error> Since ZEFT RPG Editor Ver2.00 the speech "
                         "synthesis function can no longer be used."))
        << ErrorLog();
    EXPECT_TRUE(LogHolds("[Line 0]")) << "the location of the command: " << ErrorLog();
    EXPECT_EQ(Var(V0), 1);
}

// A count of INT32_MIN runs no pass. The command after the loop end still runs, and the list ends
// at line -1.
TEST_F(RunLoopTest, ACountedLoopOfTheSmallestCountRunsNoPass) {
    SetVar(V1, INT32_MIN);
    std::vector<EventCommand> list =
        CommandList({Command(179, {V1}), Add(V0, 1, 1), Command(498), Add(V2, 1)});
    const EventInterpreter context = RunOneCall(list);
    EXPECT_EQ(Var(V0), 0);
    EXPECT_EQ(Var(V2), 1);
    EXPECT_EQ(context.Line, -1);
}

TEST_F(RunLoopTest, LoopOverAMissingCommonFileListsTheGameFolderOnce) {
    // Each failed lookup used to list the folder again: five million commands took minutes. The
    // sanitizer build makes every command slow, so a counted loop stands in for the limit.
    ctx().shell.TestPlayMode = false;
    // File lookups are confined to the fixture's folder. ResetFileLayer at the end lifts this for
    // later tests.
    ASSERT_TRUE(ConfineFilesToGameFolder(folder_.WithSlash()));
    Autorun(CommandList({Command(179, {20000}), Command(300, {0, 0}, 1, {"Missing.common"}),
                         Add(V0, 1, 1), Command(498), Assign(V2, 1)}));
    const uint64_t listings = platform::InstalledFolderIndex().ListingCount();
    RunFrame();
    EXPECT_EQ(Var(V0), 20000);
    // 20000 failed lookups of the same missing file list the folder only once.
    EXPECT_EQ(platform::InstalledFolderIndex().ListingCount() - listings, 1u);
    EXPECT_EQ(Reports(), 0u);
    ResetFileLayer();
}

// A pending close request or SIGTERM stops the loop before its first add, sets GameState to -1 and
// reports nothing. Both are undone after each case, so the next case and later tests start clean.
TEST_F(RunLoopTest, CloseRequestEndsTheRunLoopAtTheNextCommand) {
    struct Case {
        const char* label;
        void (*request)();
    };
    const Case cases[] = {
        {"close request", [] { platform::RequestClose(); }},
        {"termination signal",
         [] {
             platform::InstallCloseSignalHandlers();
             std::raise(SIGTERM);
         }},
    };
    for (const Case& c : cases) {
        ctx().appState.GameState = 1;
        SetVar(V0, 0);
        Autorun(CommandList({Command(170), Add(V0, 1, 1), Command(0, {}, 1), Command(498)}));
        c.request();
        RunFrame();
        platform::ClearCloseRequest();
        std::signal(SIGTERM, SIG_DFL);
        EXPECT_EQ(Var(V0), 0) << c.label;
        EXPECT_EQ(ctx().appState.GameState, -1) << c.label;
        EXPECT_EQ(Reports(), 0u) << c.label;
    }
}

} // namespace
