// Event calls (210), common-event insertion (300) and jumps to labels (213).

#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/event_compiler.h"
#include "interpreter/interpreter_test.h"
#include "shell/random_generator.h"
#include "writer/common_event_writer.h"
#include "writer/scrambled_file_writer.h"

#include <optional>
#include <utility>

namespace {

// Command codes go in arguments[0] of each command. Run dispatches on it, sending Insert to the
// insertion handler and every other code to the call handler.
constexpr int32_t Call = 210;
constexpr int32_t Insert = 300;
constexpr int32_t Label = 212;
constexpr int32_t Jump = 213;
// Bit 24 of the flags argument (arguments[1]) asks for the callee's return value; the tests set it
// alone or leave it clear.
constexpr int32_t ReturnWanted = 1 << 24;
// Pass count that the jump table expects on the loop stack for an endless loop (170), both before
// and after a jump.
constexpr int32_t Endless = EndlessLoopPasses;

// Absolute number of a common event's self variable. For example, CommonSelf(2, 3) = 15000000 +
// 200 + 3 = 15000203, the slot common event 2 returns from in these tests.
int32_t CommonSelf(int32_t commonEvent, int32_t slot) {
    return 15000000 + commonEvent * 100 + slot;
}

class CallCommandsTest : public InterpreterTest {
protected:
    // Test play is on by default so missing events are reported. Event 1 gets no return setting
    // and event 2 returns its self slot 3, which the return tests rely on.
    void SetUp() override {
        InterpreterTest::SetUp();
        ctx().shell.TestPlayMode = true;
        ctx().commonEventList[1].name = "Helper";
        ctx().commonEventList[2].name = "Returner";
        ctx().commonEventList[2].returnVariable = 3;
    }

    // Runs the command as the current command of a common-event context.
    EventInterpreter& Run(EventCommand command, int32_t commonEvent = 0, int32_t mapEvent = -1,
                          int32_t depth = 0) {
        // The command and the caller context live in members, so OnlyChild and the checks after
        // Run can still look at them once Run returns.
        command_ = std::move(command);
        caller_ = ContextFor(command_, commonEvent, mapEvent);
        // Depth is the caller's call depth; the call handler gives the common-event child depth +
        // 1, and the depth tests start from 500 and 501.
        caller_.Depth = depth;
        caller_.IsMain = true;
        caller_.IsParallel = 1;
        // The caller runs common event 0's list. Calls relative to the caller count from the
        // commonEvent argument, not from this list.
        caller_.CommandList = &ctx().commonEventList[0].commands;
        // Each handler returns whether the command finished. Every case here expects true, refused
        // and missing calls included.
        const bool finished = command_.arguments[0] == Insert ? InsertCommonEventCommand(caller_)
                                                              : CallEventCommand(caller_);
        EXPECT_TRUE(finished);
        return caller_;
    }

    // Expects exactly one child. When there is none, a static default context comes back, so a
    // failed test can go on reading fields instead of dereferencing an empty list.
    const EventInterpreter& OnlyChild() const {
        static const EventInterpreter none;
        EXPECT_EQ(caller_.Children.size(), 1u);
        return caller_.Children.empty() ? none : caller_.Children.front();
    }

    // Map event 4 with two pages and a running page, in a map of data format 323.
    static void AddMapEvent() {
        // Map data format 323 makes a page operand an index. The page operand test lowers it to
        // 322 to reach the resolved form.
        ctx().basicSettings.shorts[15] = 323;
        MapEventData data;
        data.id = 4;
        data.pages = {EventPage(), EventPage()};
        data.pages[0].commands = CommandList({Command(101, {}, 0, {"page 0"})});
        data.pages[1].commands = CommandList({Command(101, {}, 0, {"page 1"})});
        ctx().gameMap.data.events.push_back(data);
        Game_Event& event = ctx().gameMap.events.emplace_back();
        event.characterId = 4;
        // Page 1 holds and is in force: choosing the page again keeps the running list.
        event.definition = data;
        event.currentPage = event.appliedPage = 1;
        // The running list carries its own text, so a call of the running page (-1) can be told
        // apart from a copy of page 1.
        event.runningList = CommandList({Command(101, {}, 0, {"running"})});
    }

    EventCommand command_;
    EventInterpreter caller_;
};

TEST_F(CallCommandsTest, SelfCallStoresArgumentsInOrderBeforeTheChildStarts) {
    SetVar(CommonSelf(1, 0), 5);
    // Argument 1 reads self variable 0 of the caller, which argument 0 has just overwritten.
    Run(Command(Call, {600100, 2, 7, CommonSelf(1, 0)}), 1, 6, 4);
    EXPECT_EQ(Var(CommonSelf(1, 0)), 7);
    EXPECT_EQ(Var(CommonSelf(1, 1)), 7);

    const EventInterpreter& child = OnlyChild();
    EXPECT_EQ(child.CommonEventId, 1);
    EXPECT_EQ(child.CommandList, &ctx().commonEventList[1].commands);
    EXPECT_EQ(child.MapEventId, 6);
    EXPECT_EQ(child.MapId, 3);
    EXPECT_EQ(child.Line, 0);
    EXPECT_EQ(child.Depth, 5);
    EXPECT_TRUE(child.IsMain);
    EXPECT_EQ(child.IsParallel, 1);
    EXPECT_EQ(child.Parent, &caller_);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CallCommandsTest, EventOperandChoosesTheCommonEvent) {
    struct Case {
        int32_t callerCommonEvent;
        int32_t operand;
        int32_t called;
    };
    // The 600000 form is relative: the caller plus (operand - 600100), clamped to the list of
    // events 0 to 2. From -1, 600000 gives -101, which is clamped to 0, and 600900 gives 799,
    // which is clamped to 2. 500002 is absolute.
    const Case cases[] = {
        {1, 600100, 1},
        {1, 600099, 0},
        {1, 600101, 2},
        {0, 500002, 2},
        // From a map event the relative form counts from -1 and stays inside the list.
        {-1, 600000, 0},
        {-1, 600101, 0},
        {-1, 600900, 2},
    };
    for (const Case& c : cases) {
        Run(Command(Call, {c.operand, 0}), c.callerCommonEvent, 5);
        EXPECT_EQ(OnlyChild().CommonEventId, c.called)
            << c.operand << " from " << c.callerCommonEvent;
    }
}

TEST_F(CallCommandsTest, DepthFiveHundredMayCallAndFiveHundredOneIsRefused) {
    // Depth 500 is still allowed and the child runs at 501.
    Run(Command(Call, {500001, 0}), 0, -1, 500);
    EXPECT_EQ(OnlyChild().Depth, 501);
    EXPECT_EQ(Reports(), 0u);

    // From depth 501 the call is refused before any argument is stored, so 42 never reaches slot 0
    // of event 1. One report names the event that was not called.
    Run(Command(Call, {500001, 1, 42}), 0, -1, 501);
    EXPECT_TRUE(caller_.Children.empty());
    EXPECT_EQ(Var(CommonSelf(1, 0)), 0);
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("[ERROR] Call for common events exceeds the hierarchy 500, the following "
                         "event is not called."));
    EXPECT_TRUE(LogHolds("common event  1 [Helper]"));
}

TEST_F(CallCommandsTest, MissingCommonEventIsReportedInTestPlayOnly) {
    Run(Command(Call, {500005, 0}));
    EXPECT_TRUE(caller_.Children.empty());
    EXPECT_TRUE(LogHolds("[Display Error]"));
    EXPECT_TRUE(LogHolds("Aattempted to call non-existant commonEv 5"));

    // With test play off, the same missing event gives no new report; the count stays at the one
    // from the first run.
    ctx().shell.TestPlayMode = false;
    Run(Command(Call, {500005, 0}));
    EXPECT_TRUE(caller_.Children.empty());
    EXPECT_EQ(Reports(), 1u);
}

TEST_F(CallCommandsTest, TextArgumentsAreLiteralOrOperands) {
    SetStringVariable(store(), 3000001, "from a variable");
    SetStringVariable(store(), CommonSelf(0, 5), "caller text");
    SetVar(2000004, 99);
    // One number, three texts: text 0 literal, texts 1 and 2 operands in arguments 4 and 5.
    const int32_t flags = 1 | (3 << 4) | (1 << 12);
    // The number argument is resolved as an operand: variable 2000004 gives 99. Text 0 is taken
    // from the command's second text, "literal", and texts 1 and 2 read the string variable and
    // the caller's own self slot 5.
    Run(Command(Call, {500001, flags, 2000004, 0, 3000001, CommonSelf(0, 5)}, 0, {"", "literal"}));
    EXPECT_EQ(Var(CommonSelf(1, 0)), 99);
    EXPECT_EQ(GetStringVariable(store(), CommonSelf(1, 5)), "literal");
    EXPECT_EQ(GetStringVariable(store(), CommonSelf(1, 6)), "from a variable");
    EXPECT_EQ(GetStringVariable(store(), CommonSelf(1, 7)), "caller text");
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CallCommandsTest, ReturnTargetIsMadeAbsoluteForTheCaller) {
    struct Case {
        const char* name;
        int32_t target;
        int32_t mapEvent;
        int32_t expected;
    };
    // Relative targets are rebased on the caller. Common self 7 of event 1 becomes 15000107. With
    // map event 7, self slot 4 becomes 1000000 + 7*10 + 4 = 1000074, and info 3 becomes 9100000 +
    // 70 + 3 = 9100073.
    const Case cases[] = {
        {"normal variable", 2000005, -1, 2000005},
        {"this common self", 1600007, -1, CommonSelf(1, 7)},
        {"this event self", 1100004, 7, 1000074},
        {"this event info", 9190003, 7, 9100073},
    };
    for (const Case& c : cases) {
        Run(Command(Call, {500002, ReturnWanted, c.target}), 1, c.mapEvent);
        EXPECT_EQ(caller_.ReturnTarget, c.expected) << c.name;
        // The source is always the callee's return slot, event 2 slot 3, whatever the target.
        EXPECT_EQ(caller_.ReturnSource, CommonSelf(2, 3)) << c.name;
    }
    EXPECT_EQ(Reports(), 0u);
}

// The callee's setting comes from the common-event file as any 32-bit value: the source wraps as
// the game's integers do. 15,000,200 + 2,132,483,448 = 2^31.
TEST_F(CallCommandsTest, AReturnSettingOfAnySizeNamesTheWrappedSource) {
    // The other two rows: 15000200 + INT32_MAX wraps to -2132483449, and 15000200 + INT32_MIN is
    // -2132483448.
    const std::pair<int32_t, int32_t> cases[] = {
        {2132483448, INT32_MIN}, {INT32_MAX, -2132483449}, {INT32_MIN, -2132483448}};
    for (const auto& [setting, source] : cases) {
        ctx().commonEventList[2].returnVariable = setting;
        Run(Command(Call, {500002, ReturnWanted, 2000005}), 1);
        EXPECT_EQ(caller_.ReturnSource, source) << setting;
    }
}

TEST_F(CallCommandsTest, ThisEventSelfTargetWithoutMapEventIsReportedAndTheChildStillRuns) {
    Run(Command(Call, {500002, ReturnWanted, 1100004}), 1, -1);
    EXPECT_EQ(OnlyChild().CommonEventId, 2);
    // A this-event self target cannot be rebased without a map event, so no return target is set,
    // while the call itself goes ahead.
    EXPECT_EQ(caller_.ReturnTarget, 0);
    EXPECT_TRUE(
        LogHolds("Attempted to store in a variable of the map self Ev, caller does not have "
                 "the mapEv => 1100004"));
}

TEST_F(CallCommandsTest, NoReturnWithoutTheFlagOrWithoutACalleeSetting) {
    // Without bit 24 the third argument is ignored.
    Run(Command(Call, {500002, 0, 2000005}));
    EXPECT_EQ(caller_.ReturnTarget, 0);
    // Common event 1 has no return setting, so even with the flag there is nothing to return into.
    Run(Command(Call, {500001, ReturnWanted, 2000005}));
    EXPECT_EQ(caller_.ReturnTarget, 0);
}

TEST_F(CallCommandsTest, MapEventPageByIndex) {
    AddMapEvent();
    // An operand below the common-event range names a map event, here event 4, with argument 1 as
    // its page index. The trailing 77 and 88 are not used, as the next test checks.
    Run(Command(Call, {4, 1, 77, 88}), 0, -1, 3);
    const EventInterpreter& child = OnlyChild();
    // The child holds its own copy of the page and runs from that copy, not from the map data.
    EXPECT_EQ(child.OwnCommandList, ctx().gameMap.data.events[0].pages[1].commands);
    EXPECT_EQ(child.CommandList, &child.OwnCommandList);
    EXPECT_EQ(child.MapEventId, 4);
    EXPECT_EQ(child.CommonEventId, -1);
    EXPECT_EQ(child.MapId, 3);
    EXPECT_EQ(child.Line, 0);
    EXPECT_EQ(child.Parent, &caller_);
    EXPECT_EQ(child.IsParallel, 1);
    // Depth counts again from a map event, and its child is not the main context.
    EXPECT_EQ(child.Depth, 0);
    EXPECT_FALSE(child.IsMain);
}

TEST_F(CallCommandsTest, MapEventCallPassesNoArgumentsAndKeepsTheReturnTarget) {
    AddMapEvent();
    command_ = Command(Call, {4, 0, 77, 88, 2000005});
    caller_ = ContextFor(command_, 0, 4);
    // A map-event call leaves a return target set earlier untouched, and the trailing 2000005 does
    // not become one.
    caller_.ReturnTarget = 1234;
    CallEventCommand(caller_);
    EXPECT_EQ(caller_.ReturnTarget, 1234);
    // No common event's self numbers change: all 100 slots of each stay zero.
    for (const std::vector<int32_t>& slots : store().commonSelfNumbers) {
        EXPECT_EQ(slots, std::vector<int32_t>(100, 0));
    }
}

TEST_F(CallCommandsTest, MapEventPageOperandForms) {
    AddMapEvent();
    // Variable 2000000 holds 2 and variable 2000001 holds 1, read by the last two rows.
    SetVar(2000000, 2);
    SetVar(2000001, 1);
    struct Case {
        int32_t formatVersion;
        int32_t eventOperand;
        int32_t pageOperand;
        const char* firstText;
    };
    // Event -1 names the caller's map event (4, from Run), and page -1 names the event's running
    // list.
    const Case cases[] = {
        {323, 4, 0, "page 0"},
        {323, -1, 1, "page 1"},
        {323, 4, -1, "running"},
        // The variable one above the operand holds the page counted from 1.
        {323, 4, 1999999, "page 1"},
        // Older data resolves the page operand.
        {322, 4, 2000001, "page 1"},
    };
    for (const Case& c : cases) {
        ctx().basicSettings.shorts[15] = static_cast<int16_t>(c.formatVersion);
        Run(Command(Call, {c.eventOperand, c.pageOperand}), -1, 4);
        EXPECT_EQ(OnlyChild().OwnCommandList.front().texts.at(0), c.firstText)
            << c.formatVersion << " " << c.pageOperand;
    }
}

// The running page is chosen, but its list is emptied.
TEST_F(CallCommandsTest, RunningPageWithoutCommandsEndsAtOnce) {
    AddMapEvent();
    ctx().gameMap.events[0].runningList.clear();
    Run(Command(Call, {4, -1}));
    const std::vector<EventCommand>& list = OnlyChild().OwnCommandList;
    ASSERT_EQ(list.size(), 1u);
    // The child's list holds a single end-of-list command instead of no commands at all.
    EXPECT_EQ(list[0].arguments, std::vector<int32_t>{EndOfCommands});
}

TEST_F(CallCommandsTest, MissingMapEventOrPageIsReportedInTestPlayOnly) {
    AddMapEvent();
    // Page 2 does not exist, since the event has pages 0 and 1, and map event 9 does not exist at
    // all.
    Run(Command(Call, {4, 2}));
    EXPECT_TRUE(caller_.Children.empty());
    EXPECT_TRUE(LogHolds("Attempted to call non-existant MapEv 4 Page 2"));
    Run(Command(Call, {9, 0}));
    EXPECT_TRUE(caller_.Children.empty());
    EXPECT_TRUE(LogHolds("Attempted to call non-existant MapEv 9 Page 0"));

    // With test play off there is no third report.
    ctx().shell.TestPlayMode = false;
    Run(Command(Call, {9, 0}));
    EXPECT_EQ(Reports(), 2u);
}

TEST_F(CallCommandsTest, OnlyTheReportOfAMissingEventResolvesTheEventOperandAgain) {
    // A random event operand: seed 777 draws 59,039 (a map event), seed 30 draws 504,210 (common
    // event 4,210); neither exists. The generator shows how often the operand was resolved.
    constexpr int32_t RandomBelowOneMillion = 8999999;
    for (const uint32_t seed : {777u, 30u}) {
        for (const bool testPlay : {false, true}) {
            ctx().shell.TestPlayMode = testPlay;
            // Seed, record the values of one and of two draws, then seed again, so the call starts
            // from the same generator state as the recorded draws.
            StepRandom(2, seed);
            const uint32_t once = StepRandom(0, 0);
            const uint32_t twice = StepRandom(0, 0);
            StepRandom(2, seed);
            Run(Command(Call, {RandomBelowOneMillion, 0}));
            EXPECT_TRUE(caller_.Children.empty());
            // With test play on, the generator stands at the second draw: the operand was resolved
            // once for the call and once more for the report. Without test play it was resolved
            // only once.
            EXPECT_EQ(StepRandom(1, 0), testPlay ? twice : once) << seed << " " << testPlay;
        }
    }
    // One report per seed, both from the test-play runs.
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds("Attempted to call non-existant MapEv "));
    EXPECT_TRUE(LogHolds("Aattempted to call non-existant commonEv "));
}

TEST_F(CallCommandsTest, MapEventCallsInARingStopAtTheDepthLimit) {
    // Every page and common event adds 1 to V0 and then calls on; the run starts from a root
    // context that calls map event 4, so V0 counts the contexts of the chain.
    constexpr int32_t V0 = 2000000;
    // Command 121 with these arguments adds 1 to V0.
    const EventCommand addOne = Command(121, {V0, V0, 1, 0});
    struct Ring {
        const char* name;
        EventCommand fromEvent4;
        int32_t expected;
    };
    const Ring rings[] = {
        {"a page that calls itself", Command(Call, {-1, 0}), 501},
        {"two map events", Command(Call, {5, 0}), 501},
        // Common-event depth starts again below each map event, so the common event at 501 may
        // still call; the map event it calls is refused.
        {"a map event and a common event", Command(Call, {500001, 0}), 502},
    };
    // Format 323 makes page operand 0 an index, so every Call {id, 0} runs page 0.
    ctx().basicSettings.shorts[15] = 323;
    for (const Ring& ring : rings) {
        SCOPED_TRACE(ring.name);
        ctx().gameMap.data.events.clear();
        ctx().gameMap.events.clear();
        for (const int32_t id : {4, 5}) {
            MapEventData data;
            data.id = id;
            data.pages.front().commands =
                CommandList({addOne, id == 4 ? ring.fromEvent4 : Command(Call, {4, 0})});
            ctx().gameMap.data.events.push_back(data);
            Game_Event& event = ctx().gameMap.events.emplace_back();
            event.characterId = id;
            event.definition = data;
        }
        ctx().commonEventList[1].commands = CommandList({addOne, Command(Call, {4, 0})});
        SetVar(V0, 0);
        const size_t reportsBefore = Reports();

        std::vector<EventCommand> list = CommandList({Command(Call, {4, 0})});
        EventInterpreter root = ContextRunning(list);
        // One run of the root handles the whole chain: every context is called, runs, refuses or
        // ends, and unwinds within this call.
        RunEventInterpreter(root);

        EXPECT_EQ(Var(V0), ring.expected);
        // Each ring ends in exactly one refusal.
        EXPECT_EQ(Reports(), reportsBefore + 1);
        EXPECT_TRUE(root.Children.empty()) << "the chain ran to its end";
    }
    EXPECT_TRUE(LogHolds("[ERROR] Call for common events exceeds the hierarchy 500, the following "
                         "event is not called."));
    EXPECT_TRUE(LogHolds("MapEv 4 "));
    EXPECT_TRUE(LogHolds("MapEv 5 "));
}

TEST_F(CallCommandsTest, InsertionByNameCallsLikeACall) {
    // Insertion looks the name up in this index and takes the common event it maps to.
    ctx().interpreter.CommonEventNameIndex = {{"Helper", 1}};
    // Arguments after the first pass numbers as a call does: flags 1 stores 31 into slot 0, and
    // depth 2 gives a child at 3.
    Run(Command(Insert, {0, 1, 31}, 0, {"Helper"}), 0, -1, 2);
    EXPECT_EQ(OnlyChild().CommonEventId, 1);
    EXPECT_EQ(OnlyChild().Depth, 3);
    EXPECT_EQ(Var(CommonSelf(1, 0)), 31);

    // An unknown name calls nothing and reports nothing.
    Run(Command(Insert, {0, 1, 31}, 0, {"Nobody"}));
    EXPECT_TRUE(caller_.Children.empty());
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CallCommandsTest, InsertionBeyondTheDepthLimitWarnsAndCalls) {
    ctx().interpreter.CommonEventNameIndex = {{"Helper", 1}};
    // Insertion past depth 500 only warns and still calls, here at 502, unlike a call.
    Run(Command(Insert, {0, 0}, 0, {"Helper"}), 0, -1, 501);
    EXPECT_EQ(OnlyChild().Depth, 502);
    EXPECT_EQ(Reports(), 1u);
    EXPECT_TRUE(LogHolds("Common instertion: trying to call a hierarchy over 500! Please review "
                         "the process."));
}

// A common event that inserts itself by name: past the limit each level warns and still calls,
// until twice the limit, where the call is refused and the chain unwinds within the frame.
TEST_F(CallCommandsTest, SelfInsertionStopsAtTwiceTheDepthLimit) {
    constexpr int32_t V0 = 2000000;
    ctx().interpreter.CommonEventNameIndex = {{"Helper", 1}};
    ctx().commonEventList[1].commands =
        CommandList({Command(121, {V0, V0, 1, 0}), Command(Insert, {0, 0}, 0, {"Helper"})});
    std::vector<EventCommand> list = CommandList({Command(Insert, {0, 0}, 0, {"Helper"})});
    EventInterpreter root = ContextRunning(list);
    root.IsMain = true;
    // The root is main, so every inserted context inherits main.
    RunEventInterpreter(root);

    // Contexts at depths 1 to 1000 ran; the one at 1000 was refused its insertion, after those at
    // 501 to 999 had each warned.
    EXPECT_EQ(Var(V0), 1000);
    EXPECT_TRUE(root.Children.empty()) << "the chain ran to its end";
    // 499 warnings from depths 501 to 999 plus one refusal at 1000 make 500 reports.
    EXPECT_EQ(Reports(), 500u);
    EXPECT_TRUE(LogHolds("Common instertion: trying to call a hierarchy over 500! Please review "
                         "the process."));
    EXPECT_TRUE(LogHolds("[ERROR] Call for common events exceeds the hierarchy 500, the following "
                         "event is not called."));
}

TEST_F(CallCommandsTest, CommonFileIsInsertedOnceAndItsFirstEventCalledEachTime) {
    std::vector<CommonEvent> events(2);
    events[0].name = "First";
    events[1].name = "";
    // Two events are written, one named "First" and one with an empty name.
    writer::WriteFileBytes(folder_.Path() / "old.common",
                           writer::WriteCommonEventSet(events, 4, {}));

    for (int32_t round = 0; round < 2; ++round) {
        // Both rounds pass one number. The file is read only in the first round, and each round
        // calls the file's first event.
        Run(Command(Insert, {0, 1, 10 + round}, 0, {"old.common"}));
        EXPECT_EQ(OnlyChild().CommonEventId, 3) << round;
        EXPECT_EQ(OnlyChild().CommandList, &ctx().commonEventList[3].commands) << round;
    }
    // The file's events are appended after the three existing ones, at 3 and 4.
    EXPECT_EQ(ctx().commonEventList.size(), 5u);
    EXPECT_EQ(ctx().commonEventList[3].name, "First");
    EXPECT_EQ(ctx().interpreter.InsertedCommonFiles,
              (std::map<std::string, int32_t>{{"old.common", 3}}));
    EXPECT_EQ(ctx().interpreter.CommonEventNameIndex.at("First"), 3);
    // The name index takes every appended name, the empty one included.
    EXPECT_EQ(ctx().interpreter.CommonEventNameIndex.at(""), 4);
    // The self stores grow with the list; the new events get 5 text slots, as slot 4's entry
    // shows.
    ASSERT_EQ(store().commonSelfNumbers.size(), 5u);
    ASSERT_EQ(store().commonSelfTexts.size(), 5u);
    EXPECT_EQ(store().commonSelfTexts[4].size(), 5u);
    // The second round's number, 11, is the last one stored into event 3's slot 0.
    EXPECT_EQ(Var(CommonSelf(3, 0)), 11);
    // Test play warns on every run that the feature is unsupported.
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds("Reading of common files is not supported in Ver. 2.00"));
}

TEST_F(CallCommandsTest, CommonFileIsRefusedInParallelContextsAndSilentWhenMissing) {
    command_ = Command(Insert, {0, 0}, 0, {"old.common"});
    caller_ = ContextFor(command_);
    caller_.IsMain = false;
    // A context that is not main is refused before any file is looked for.
    InsertCommonEventCommand(caller_);
    EXPECT_TRUE(LogHolds("[ERROR] Unable to read common file in parallel events"));

    ctx().shell.TestPlayMode = false;
    Run(Command(Insert, {0, 0}, 0, {"missing.common"}));
    EXPECT_TRUE(caller_.Children.empty());
    EXPECT_EQ(ctx().commonEventList.size(), 3u);
    EXPECT_TRUE(ctx().interpreter.InsertedCommonFiles.empty());
    // The single report is the parallel error. A missing file with test play off adds nothing, and
    // the list and the file map stay as they were.
    EXPECT_EQ(Reports(), 1u);
}

// Label jumps: the scanning road on the list, and the compiled road on the data the event compiler
// makes for the same jump, must both end on the same line with the same loop stacks.
struct JumpCase {
    const char* name;
    std::vector<EventCommand> list;
    // Index of the jump in list, also the context's line before the jump.
    int32_t jumpLine;
    // Loop stacks before the jump: the indent of each open loop and its remaining passes,
    // innermost last.
    std::vector<int32_t> indents;
    std::vector<int32_t> counts;
    int32_t expectedLine;
    std::vector<int32_t> expectedIndents;
    std::vector<int32_t> expectedCounts;
    // [1, target, k, pairs]; none when no label has the name.
    std::optional<std::vector<int32_t>> compiled;
};

// In the compiled rows, a pair of -1s drops the innermost loop and any other pair pushes an indent
// and a pass count. For example, {1, 1, 2, -1, -1, 0, Endless} turns {0}, {2} into {0}, {Endless}.
std::vector<JumpCase> JumpCases() {
    return {
        {"out of two nested endless loops to a label before both",
         CommandList({Command(Label, {}, 0, {"top"}), Command(170), Command(170, {}, 1),
                      Command(Jump, {}, 2, {"top"}), Command(498, {}, 1), Command(498)}),
         3,
         {0, 1},
         {Endless, Endless},
         0,
         {},
         {},
         std::vector<int32_t>{1, 0, 2, -1, -1, -1, -1}},
        {"back into an endless loop from after its end",
         CommandList({Command(170), Command(Label, {}, 1, {"in"}), Command(498),
                      Command(Jump, {}, 0, {"in"})}),
         3,
         {},
         {},
         1,
         {0},
         {Endless},
         std::vector<int32_t>{1, 1, 1, 0, Endless}},
        {"back into a counted loop enters it with no passes left",
         CommandList({Command(179, {5}), Command(Label, {}, 1, {"in"}), Command(498),
                      Command(Jump, {}, 0, {"in"})}),
         3,
         {},
         {},
         1,
         {0},
         {0},
         std::vector<int32_t>{1, 1, 1, 0, 0}},
        {"from a counted loop back into an earlier endless loop",
         CommandList({Command(170), Command(Label, {}, 1, {"x"}), Command(498), Command(179, {3}),
                      Command(Jump, {}, 1, {"x"}), Command(498)}),
         4,
         {0},
         {2},
         1,
         {0},
         {Endless},
         std::vector<int32_t>{1, 1, 2, -1, -1, 0, Endless}},
        {"forward into an endless loop",
         CommandList({Command(Jump, {}, 0, {"later"}), Command(170),
                      Command(Label, {}, 1, {"later"}), Command(498)}),
         0,
         {},
         {},
         2,
         {0},
         {Endless},
         std::vector<int32_t>{1, 2, 1, 0, Endless}},
        {"forward out of a loop",
         CommandList({Command(170), Command(Jump, {}, 1, {"out"}), Command(498),
                      Command(Label, {}, 0, {"out"})}),
         1,
         {0},
         {Endless},
         3,
         {},
         {},
         std::vector<int32_t>{1, 3, 1, -1, -1}},
        {"two labels of the same name: the one before the jump",
         CommandList({Command(Label, {}, 0, {"twin"}), Command(Jump, {}, 0, {"twin"}),
                      Command(Label, {}, 0, {"twin"})}),
         1,
         {},
         {},
         0,
         {},
         {},
         std::vector<int32_t>{1, 0, 0}},
        {"no label of the name",
         CommandList({Command(170), Command(Label, {}, 1, {"other"}),
                      Command(Jump, {}, 1, {"none"}), Command(498)}),
         2,
         {0},
         {Endless},
         2,
         {0},
         {Endless},
         std::nullopt},
    };
}

TEST_F(CallCommandsTest, JumpToLabelRoadsAgree) {
    for (JumpCase& c : JumpCases()) {
        for (const bool compiled : {false, true}) {
            // A row without compiled data, where no label has the name, is checked only on the
            // scanning road.
            if (compiled && !c.compiled) {
                continue;
            }
            std::vector<EventCommand> list = c.list;
            EventCommand& jump = list[static_cast<size_t>(c.jumpLine)];
            if (compiled) {
                // The compiled road is taken by planting the table's data on the jump command.
                jump.compiledNumbers = *c.compiled;
            }
            // The context stands on the jump's line.
            EventInterpreter context = ContextFor(jump, 0, -1, c.jumpLine);
            context.CommandList = &list;
            context.LoopIndents = c.indents;
            context.LoopCounts = c.counts;
            // The handler finishes in every row, the row without a label included, where the line
            // and stacks are left as they were.
            EXPECT_TRUE(JumpToLabelCommand(context));
            SCOPED_TRACE(std::string(c.name) + (compiled ? " (compiled)" : " (scanning)"));
            EXPECT_EQ(context.Line, c.expectedLine);
            EXPECT_EQ(context.LoopIndents, c.expectedIndents);
            EXPECT_EQ(context.LoopCounts, c.expectedCounts);
        }
    }
}

TEST_F(CallCommandsTest, JumpToLabelComparesCompiledNames) {
    SetVar(2000001, 2);
    // Both sides are expanded before comparing: while variable 2000001 holds 2, a label written
    // with \v[1] and a jump to L2 match in either direction.
    const std::pair<const char*, const char*> cases[] = {{R"(L\v[1])", "L2"}, {"L2", R"(L\v[1])"}};
    for (const auto& [label, wanted] : cases) {
        std::vector<EventCommand> list =
            CommandList({Command(Label, {}, 0, {label}), Command(Jump, {}, 0, {wanted})});
        EventInterpreter context = ContextFor(list[1], 0, -1, 1);
        context.CommandList = &list;
        JumpToLabelCommand(context);
        EXPECT_EQ(context.Line, 0) << label << " " << wanted;
    }
}

// The data of the table is what the event compiler makes of the same lists in a common event.
TEST_F(CallCommandsTest, CompiledJumpDataIsTheCompilersOwn) {
    for (const JumpCase& c : JumpCases()) {
        ctx().commonEventList[0].commands = c.list;
        // Compiles common event 0 in place, which fills in the jump's compiledNumbers.
        AccelerateCommonEvents(store());
        const EventCommand& jump =
            ctx().commonEventList[0].commands[static_cast<size_t>(c.jumpLine)];
        // A row with no label expects the compiler to leave the data empty.
        EXPECT_EQ(jump.compiledNumbers, c.compiled.value_or(std::vector<int32_t>{})) << c.name;
    }
}

} // namespace
