/*
 * Tests AccelerateCommonEvents and RunCompiledCommand together. Compiling rewrites a command's
 * code to a fast form, such as 103 to 103000, and fills compiledNumbers with jump lines and loop
 * data. It also fills compiledOperands with pointers to variable, database or literal-argument
 * cells, plus compiledDatabase and compiledCellGeneration. Compiled writes commands into a common
 * event, compiles the whole store in place and returns that event's list. ContextAt and RunAt then
 * run one line as the dispatcher would, leaving the next line in context.Line. Other tests check
 * what must stay in source form, and how bound cells follow database reallocation, removal and
 * copying.
 */
#include "catalog/catalog.h"
#include "data/database_access.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_compiler.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<int32_t>;

// This flag is ORed with the operator into a condition's flags word.
constexpr int32_t LiteralRight = 0x10;
// Each name flag makes the command take its type, data or item from the text argument at index 1,
// 2 or 3.
constexpr int32_t TypeByName = 1 << 16;
constexpr int32_t DataByName = 1 << 17;
constexpr int32_t ItemByName = 1 << 18;

// The flags word of a database command.
int32_t DatabaseFlags(int32_t database, int32_t direction, int32_t kind = 0) {
    // Example: DatabaseFlags(UserDb, Read) = (2 << 8) | (1 << 12) = 0x1200, and kind 1 adds 0x10.
    return (database << 8) | (direction << 12) | (kind << 4);
}
constexpr int32_t UserDb = 2;
constexpr int32_t VariableDb = 0;
constexpr int32_t Write = 0;
constexpr int32_t Read = 1;

class EventCompilerTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        // User DB type 1: 50 records; items number, text, number, number; item 3 defaults to 77.
        AddType(ctx().UserDatabase, {1, 2, 1, 1}, 50, {0, 0, 0, 77});
    }

    // Compiles the commands as common event `event` and returns its list.
    static std::vector<EventCommand>& Compiled(std::initializer_list<EventCommand> commands,
                                               size_t event = 0) {
        // Compiling accelerates every common event in the store, not only `event`. The returned
        // reference stays tied to this event, so a later Compiled call changes what earlier
        // references show.
        ctx().commonEventList[event].commands = CommandList(commands);
        AccelerateCommonEvents(store());
        return ctx().commonEventList[event].commands;
    }

    static int32_t CodeAt(const std::vector<EventCommand>& list, size_t line) {
        // After compiling, the first argument holds the command's code, which may be a fast code.
        return list.at(line).arguments.front();
    }

    // A context of common event 0 standing at the line, as the dispatcher leaves it.
    static EventInterpreter ContextAt(std::vector<EventCommand>& list, size_t line) {
        EventInterpreter context = ContextFor(list[line], 0, -1, static_cast<int32_t>(line));
        // Handlers that jump or look at neighbouring lines read them through CommandList.
        context.CommandList = &list;
        return context;
    }

    static EventInterpreter RunAt(std::vector<EventCommand>& list, size_t line) {
        EventInterpreter context = ContextAt(list, line);
        RunCompiledCommand(context, list[line]);
        return context;
    }

    // Tests compare bound pointers against this cell; variable 2000005, for example, binds to
    // NormalCell(5).
    static int32_t* NormalCell(size_t n) { return &store().variableGroups[0][n]; }
    // The index is the number slot, not the item. With items {number, text, number, number}, item
    // 3 is number slot 2, as the tests below use it.
    static int32_t& UserNumber(size_t type, size_t data, size_t number) {
        return NumberCell(ctx().UserDatabase, type, data, number);
    }
};

// ---- Comment runs and debug texts.

TEST_F(EventCompilerTest, ACommentRunJumpsToItsLastCommentAndSingleCommentsStay) {
    std::vector<EventCommand>& list = Compiled(
        {Command(103), Command(103), Command(103), Command(101), Command(103), Command(101)});
    // Only the head of a run of three or more comments is compiled, with {2} naming the run's last
    // comment.
    EXPECT_EQ(CodeAt(list, 0), 103000);
    EXPECT_EQ(list[0].compiledNumbers, Numbers{2});
    for (size_t line : {1, 2, 4}) {
        EXPECT_EQ(CodeAt(list, line), 103) << line;
        EXPECT_TRUE(list[line].compiledNumbers.empty()) << line;
    }
    // The dispatcher advances past the line: the message runs next.
    EXPECT_EQ(RunAt(list, 0).Line, 2);
}

TEST_F(EventCompilerTest, DebugTextsJoinCommentRunsOnlyOutsideTestPlay) {
    // The lambda returns the list by value, so `outside` keeps its contents when the next compile
    // overwrites common event 0.
    const auto compile = [] {
        return Compiled(
            {Command(103), Command(107), Command(106, {}, 0, {"MessageBox:hi"}), Command(101)});
    };
    std::vector<EventCommand> outside = compile();
    EXPECT_EQ(CodeAt(outside, 0), 103000);
    EXPECT_EQ(outside[0].compiledNumbers, Numbers{2});

    ctx().shell.TestPlayMode = true;
    std::vector<EventCommand> inside = compile();
    // In test play the run is broken, the head stays 103 uncompiled, and the debug text keeps 106.
    EXPECT_EQ(CodeAt(inside, 0), 103);
    EXPECT_TRUE(inside[0].compiledNumbers.empty());
    EXPECT_EQ(CodeAt(inside, 2), 106);
}

TEST_F(EventCompilerTest, DebugTextsOutsideTestPlayBecomeCommentsExceptMessageBoxes) {
    struct Case {
        bool testPlay;
        std::string text;
        int32_t code;
    };
    const Case cases[] = {
        {false, "PictureWatch:ON=3", 103}, {false, "MessageBox:hello", 106},
        {false, "plain text", 103},        {false, "ValWatch:ON=2000001", 103},
        {true, "PictureWatch:ON=3", 106},  {true, "MessageBox:hello", 106},
        {true, "plain text", 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.testPlay ? " in test play" : ""));
        ctx().shell.TestPlayMode = c.testPlay;
        // Messages around it: a debug text alone is no comment run.
        std::vector<EventCommand>& list =
            Compiled({Command(101), Command(106, {}, 0, {c.text}), Command(101)});
        // Outside test play only a MessageBox text keeps 106; in test play every text does.
        EXPECT_EQ(CodeAt(list, 1), c.code);
    }
}

TEST_F(EventCompilerTest, AValWatchInTestPlayLeavesEveryCommonEventInItsSourceForm) {
    ctx().shell.TestPlayMode = true;
    CommonEventList& events = ctx().commonEventList;
    events[0].commands = CommandList({Command(103), Command(103), Command(179, {0}, 0),
                                      Command(498), Command(121, {2000001, 1, 2, 0})});
    events[1].commands =
        CommandList({Command(121, {2000001, 2000002, 3, 0}),
                     Command(106, {}, 0, {"ValWatch:ON=2000001"}), Command(103), Command(103)});
    events[2].commands = CommandList({Command(103), Command(103)});
    // The uncompiled lists are copied before compiling, so they can be compared afterwards.
    std::vector<std::vector<EventCommand>> sources;
    for (const CommonEvent& event : events) {
        sources.push_back(event.commands);
    }

    AccelerateCommonEvents(store());

    for (size_t i = 0; i < events.size(); ++i) {
        // A ValWatch directive in any common event, here event 1, leaves all three events
        // uncompiled, including event 0's comment run and loop.
        EXPECT_EQ(events[i].commands, sources[i]) << "common event " << i;
    }
    // The catalog maps this key to the English title checked next.
    EXPECT_EQ(ctx().windowTitle,
              GetCatalogText(
                  u"* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。"));
    EXPECT_EQ(ctx().windowTitle,
              "* ValWatch is in use, so the game starts with common event acceleration [OFF].");
}

// ---- Loops.

TEST_F(EventCompilerTest, LoopsGetTheirJumpLines) {
    std::vector<EventCommand>& list = Compiled({
        Command(179, {0}, 0),       // 0: counted loop of the literal 0
        Command(171, {}, 1),        // 1
        Command(176, {}, 1),        // 2
        Command(498, {}, 0),        // 3
        Command(179, {2000001}, 0), // 4: counted loop of a variable
        Command(498, {}, 0),        // 5
        Command(170, {}, 0),        // 6: endless loop
        Command(171, {}, 1),        // 7
        Command(498, {}, 0),        // 8
        Command(171, {}, 0),        // 9: break outside every loop
        Command(176, {}, 0),        // 10: continue outside every loop
    });
    struct Expected {
        int32_t code;
        Numbers numbers;
    };
    const Expected expected[] = {
        {179000, {3}}, {171000, {3}}, {176000, {0, 3}}, {498001, {0}}, {179, {}}, {498001, {4}},
        {170, {}},     {171000, {8}}, {498000, {6}},    {171, {}},     {176, {}},
    };
    for (size_t line = 0; line < std::size(expected); ++line) {
        EXPECT_EQ(CodeAt(list, line), expected[line].code) << "line " << line;
        EXPECT_EQ(list[line].compiledNumbers, expected[line].numbers) << "line " << line;
    }
}

TEST_F(EventCompilerTest, CompiledLoopAndCaseFormsMoveTheLineAndTheLoopStacks) {
    struct Case {
        const char* name;
        int32_t code;
        Numbers numbers;
        Numbers countsBefore;
        int32_t line;
        Numbers countsAfter;
    };
    const Case cases[] = {
        {"comment run", 103000, {9}, {}, 9, {}},
        {"break", 171000, {9}, {3}, 9, {}},
        {"continue with passes left", 176000, {2, 9}, {3}, 2, {2}},
        {"continue in the last pass", 176000, {2, 9}, {0}, 9, {}},
        {"empty counted loop", 179000, {9}, {3}, 9, {3}},
        {"endless loop end", 498000, {2}, {EndlessLoopPasses}, 2, {EndlessLoopPasses}},
        {"counted loop end with passes left", 498001, {2}, {3}, 2, {2}},
        {"counted loop end in the last pass", 498001, {2}, {0}, 5, {}},
        {"no compiled form", 103001, {9}, {3}, 5, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventCommand command = Command(c.code, {}, 1);
        command.compiledNumbers = c.numbers;
        EventInterpreter context = ContextFor(command, 0, -1, 5);
        context.LoopCounts = c.countsBefore;
        // The indent stack is kept the same length as the count stack; the check after the run
        // tests that they stay in step.
        context.LoopIndents.assign(c.countsBefore.size(), 0);
        RunCompiledCommand(context, command);
        EXPECT_EQ(context.Line, c.line);
        EXPECT_EQ(context.LoopCounts, c.countsAfter);
        EXPECT_EQ(context.LoopIndents.size(), c.countsAfter.size());
    }
}

TEST_F(EventCompilerTest, AFastElseCaseEntersOnItsNumberAndOtherwiseSkipsToTheNextHeader) {
    struct Case {
        int32_t stateBefore;
        int32_t line;
        int32_t stateAfter;
    };
    // State 0 equals the header's argument 0, so the case is entered: Line stays 5 and the state
    // becomes CaseTaken. State 1 or CaseTaken sets Line to 7, one before the next header at 8,
    // because the dispatcher advances afterwards.
    const Case cases[] = {{0, 5, CaseTaken}, {1, 7, 1}, {CaseTaken, 7, CaseTaken}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateBefore);
        EventCommand command = Command(420000, {0}, 1);
        command.compiledNumbers = {1, 8};
        EventInterpreter context = ContextFor(command, 0, -1, 5);
        BranchStateAt(context, 1) = c.stateBefore;
        RunCompiledCommand(context, command);
        EXPECT_EQ(context.Line, c.line);
        EXPECT_EQ(BranchStateAt(context, 1), c.stateAfter);
    }
}

TEST_F(EventCompilerTest, ALoopEndThatLostItsCompiledDataRunsAsItsSourceForm) {
    std::vector<EventCommand> list =
        CommandList({Command(170, {}, 0), Command(0, {}, 1), Command(498000, {}, 0)});
    EventInterpreter context = ContextAt(list, 2);
    context.LoopIndents = {0};
    context.LoopCounts = {5};
    // With no compiled numbers, 498000 acts as a plain loop end: the count goes from 5 to 4 and
    // Line goes back to the loop head at 0.
    RunCompiledCommand(context, list[2]);
    EXPECT_EQ(context.Line, 0);
    EXPECT_EQ(context.LoopCounts, Numbers{4});
}

TEST_F(EventCompilerTest, AFastOperationThatLostItsCompiledDataRunsAsItsSourceForm) {
    // As a copy made without compiled data leaves them: the add-sum form with no cells, and
    // 210003, a code between the operations that is no form and does nothing.
    std::vector<EventCommand> list = CommandList(
        {Command(210010, {2000001, 2000002, 3, 0}), Command(210003, {2000001, 2000002, 3, 0})});
    SetVar(2000001, 10);
    SetVar(2000002, 4);
    EventInterpreter context = ContextAt(list, 0);
    ctx().interpreterRun.CommandCount = 0;
    // Traced: 210010 works from its source operands as an add of the sum, 10 + (4 + 3) = 17. Then
    // 210003 runs without changing anything, so two commands are counted.
    EXPECT_TRUE(ExecuteEventCommands(context));
    EXPECT_EQ(Var(2000001), 17);
    EXPECT_EQ(ctx().interpreterRun.CommandCount, 2);
    EXPECT_EQ(context.CommandList, nullptr) << "the list ran to its end";
}

// ---- Number branches.

std::vector<EventCommand> SingleConditionBranch(int32_t left, int32_t op) {
    return CommandList({
        Command(111, {1, left, 10, LiteralRight | op}, 0), // 0
        Command(401, {1}, 0),                              // 1
        Command(101, {}, 1),                               // 2
        Command(420, {0}, 0),                              // 3
        Command(101, {}, 1),                               // 4
        Command(499, {}, 0),                               // 5
    });
}

TEST_F(EventCompilerTest, ASingleConditionBranchBecomesAFastBranchAndItsHeadersJumpToTheEnd) {
    ctx().commonEventList[0].commands = SingleConditionBranch(2000005, 0);
    AccelerateCommonEvents(store());
    std::vector<EventCommand>& list = ctx().commonEventList[0].commands;

    EXPECT_EQ(CodeAt(list, 0), 111000);
    // Entry 10 is 3, the else header's line; the tests below show 5 and 2 where the else header is
    // at those lines.
    EXPECT_EQ(list[0].compiledNumbers, (Numbers{1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0}));
    // The literal right operand binds to its own argument cell, arguments[3], which holds 10.
    EXPECT_EQ(list[0].compiledOperands,
              (std::vector<int32_t*>{NormalCell(5), &list[0].arguments[3]}));
    // Binding only normal variables and literals leaves generation 0, while database-bound
    // commands record DatabaseCellGeneration().
    EXPECT_EQ(list[0].compiledCellGeneration, 0u);
    EXPECT_EQ(CodeAt(list, 1), 401);
    EXPECT_EQ(list[1].compiledNumbers, (Numbers{2, 5}));
    EXPECT_EQ(CodeAt(list, 3), 420);
    EXPECT_EQ(list[3].compiledNumbers, (Numbers{2, 5}));

    SetVar(2000005, 11);
    EventInterpreter taken = RunAt(list, 0);
    EXPECT_EQ(taken.Line, 1);
    EXPECT_EQ(BranchStateAt(taken, 0), CaseTaken);
    SetVar(2000005, 10);
    EXPECT_EQ(RunAt(list, 0).Line, 3);
}

TEST_F(EventCompilerTest, FastBranchesCompareWithTheirOperator) {
    struct Case {
        int32_t op;
        int32_t left;
        int32_t right;
        bool holds;
    };
    // The fast code is 111000 + op. Operator 6 holds when every bit of the right value is set in
    // the left: 0xE covers 0x6, 0xA lacks 0x4, and 0 covers 0.
    const Case cases[] = {
        {0, 11, 10, true},   {0, 10, 10, false},   {1, 10, 10, true}, {1, 9, 10, false},
        {2, 10, 10, true},   {2, 11, 10, false},   {3, 10, 10, true}, {3, 11, 10, false},
        {4, 9, 10, true},    {4, 10, 10, false},   {5, 11, 10, true}, {5, 10, 10, false},
        {6, 0xE, 0x6, true}, {6, 0xA, 0x6, false}, {6, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << ": " << c.left << ", " << c.right);
        ctx().commonEventList[0].commands = SingleConditionBranch(2000005, c.op);
        ctx().commonEventList[0].commands[0].arguments[3] = c.right;
        AccelerateCommonEvents(store());
        std::vector<EventCommand>& list = ctx().commonEventList[0].commands;
        ASSERT_EQ(CodeAt(list, 0), 111000 + c.op);
        SetVar(2000005, c.left);
        EXPECT_EQ(RunAt(list, 0).Line, c.holds ? 1 : 3);
    }
}

TEST_F(EventCompilerTest, BranchesThatAreNoFastBranchKeepTheirCodeOrTheirSourceForm) {
    // Two conditions: the handler runs the compiled data.
    std::vector<EventCommand>& two = Compiled({
        Command(111, {2, 2000005, 10, LiteralRight, 2000006, 2000007, 2}, 0), // 0
        Command(401, {1}, 0), Command(0, {}, 1),                              // 1, 2
        Command(401, {2}, 0), Command(0, {}, 1),                              // 3, 4
        Command(420, {0}, 0), Command(0, {}, 1),                              // 5, 6
        Command(499, {}, 0),                                                  // 7
    });
    // With two conditions the code stays 111, but the handler still gets compiled numbers and four
    // bound operands, and every header jumps to the end at 7.
    EXPECT_EQ(CodeAt(two, 0), 111);
    EXPECT_EQ(two[0].compiledNumbers, (Numbers{1, 2, 0, 2, 0, 0, 1, 3, 0, 0, 5, 0}));
    EXPECT_EQ(two[0].compiledOperands, (std::vector<int32_t*>{NormalCell(5), &two[0].arguments[3],
                                                              NormalCell(6), NormalCell(7)}));
    for (size_t header : {1, 3, 5}) {
        EXPECT_EQ(two[header].compiledNumbers, (Numbers{2, 7})) << header;
    }

    // An operator that never holds has no fast code; the compiled data sends it to the else case.
    std::vector<EventCommand>& never =
        Compiled({Command(111, {1, 2000005, 10, LiteralRight | 7}), Command(401, {1}),
                  Command(420, {0}), Command(499)});
    EXPECT_EQ(CodeAt(never, 0), 111);
    EXPECT_EQ(never[0].compiledNumbers[10], 2);

    // A literal left operand has no cell: source form; the headers get plain next-header jumps.
    std::vector<EventCommand>& literal =
        Compiled({Command(111, {1, 5, 10, LiteralRight}, 0), Command(401, {1}, 0),
                  Command(0, {}, 1), Command(420, {0}, 0), Command(0, {}, 1), Command(499, {}, 0)});
    EXPECT_EQ(CodeAt(literal, 0), 111);
    EXPECT_TRUE(literal[0].compiledNumbers.empty());
    EXPECT_TRUE(literal[0].compiledOperands.empty());
    // Plain next-header jumps: case 1 goes to the else header at 3, and the else header, now
    // 420000, goes to the end at 5.
    EXPECT_EQ(literal[1].compiledNumbers, (Numbers{1, 3}));
    EXPECT_EQ(CodeAt(literal, 3), 420000);
    EXPECT_EQ(literal[3].compiledNumbers, (Numbers{1, 5}));

    // Six headers are too many.
    std::vector<EventCommand>& six =
        Compiled({Command(111, {4, 2000001, 1, LiteralRight, 2000002, 2, LiteralRight, 2000003, 3,
                                LiteralRight, 2000004, 4, LiteralRight}),
                  Command(401, {1}), Command(401, {2}), Command(401, {3}), Command(401, {4}),
                  Command(401, {5}), Command(420, {0}), Command(499)});
    // Five cases plus the else case make six headers, so the branch gets no compiled data and the
    // first header jumps to the next one.
    EXPECT_TRUE(six[0].compiledNumbers.empty());
    EXPECT_EQ(six[1].compiledNumbers, (Numbers{1, 2}));
}

// ---- Variable operations.

TEST_F(EventCompilerTest, VariableOperationsGetBoundDataAndFastCodes) {
    struct Case {
        const char* name;
        std::vector<int32_t> operands;
        int32_t code;
        Numbers numbers;
    };
    // The fast code is 210000 + 10 × (options bits 8-11) + (bits 12-15); for example, 0x2300 gives
    // 210032. A literal divisor gets a fast code only when it is not zero: 3 + 4 and 7 − 2 do, 2 −
    // 2 stays 121. A variable divisor, a remainder or a quotient keeps 121 with compiled numbers.
    // The clamp option, a range target, database targets or operands and text operands keep 121
    // with none.
    const Case cases[] = {
        {"set sum", {2000001, 2000002, 5, 0x0000}, 210000, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"add difference of right1 and 0",
         {2000001, 2000002, 0, 0x1100},
         210011,
         {2, 1, 1, 0, 0, 0, 0, 0}},
        {"product with 0 needs both",
         {2000001, 2000002, 0, 0x2000},
         210002,
         {1, 0, 2, 0, 0, 0, 0, 0}},
        {"multiply by product",
         {2000001, 2000002, 2000003, 0x2300},
         210032,
         {1, 3, 2, 0, 0, 0, 0, 0}},
        {"divide by 2 - 2", {2000001, 2, 2, 0x1400}, 121, {1, 4, 1, 0, 0, 0, 0, 0}},
        {"divide by 3 + 4", {2000001, 3, 4, 0x0400}, 210040, {1, 4, 0, 0, 0, 0, 0, 0}},
        {"divide by 7 - 2", {2000001, 7, 2, 0x1400}, 210041, {1, 4, 1, 0, 0, 0, 0, 0}},
        {"divide by a variable", {2000001, 2000002, 4, 0x0400}, 121, {1, 4, 0, 0, 0, 0, 0, 0}},
        {"remainder", {2000001, 2000002, 3, 0x0500}, 121, {1, 5, 0, 0, 0, 0, 0, 0}},
        {"quotient arithmetic", {2000001, 2000002, 3, 0x3000}, 121, {1, 0, 3, 0, 0, 0, 0, 0}},
        {"clamp option", {2000001, 1, 2, 0x0001}, 121, {}},
        {"range target", {2000001, 1, 2, 0x10000}, 121, {}},
        {"variable database target", {1100000000, 1, 2, 0}, 121, {}},
        {"text operand", {2000001, 3000000, 2, 0}, 121, {}},
        {"database operand", {2000001, 1000000000, 2, 0}, 121, {}},
        {"this event's self variable as target", {1100000, 1, 2, 0}, 121, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EventCommand>& list = Compiled({Command(121, c.operands)});
        EXPECT_EQ(CodeAt(list, 0), c.code);
        EXPECT_EQ(list[0].compiledNumbers, c.numbers);
    }
}

TEST_F(EventCompilerTest, OperandsBindToVariablesAndLiteralsToTheirOwnArguments) {
    // In common event 0, 1600010 binds to that event's self slot 10, and the literal 7 to its own
    // argument.
    std::vector<EventCommand>& list = Compiled({Command(121, {1600010, 2000002, 7, 0x0100})});
    ASSERT_EQ(CodeAt(list, 0), 210010);
    EXPECT_EQ(list[0].compiledOperands,
              (std::vector<int32_t*>{&store().commonSelfNumbers[0][10], NormalCell(2),
                                     &list[0].arguments[3]}));
    EXPECT_EQ(list[0].compiledCellGeneration, 0u);
}

TEST_F(EventCompilerTest, FastVariableOperationsComputeWithWrapAround) {
    struct Case {
        const char* name;
        int32_t options;
        int32_t right1;
        int32_t right2;
        int32_t target;
        int32_t code;
        int32_t result;
    };
    // Traced with 3 and 4 in the right variables: add product gives 5 + 3 × 4 = 17. Divide by
    // difference gives 7 / (3 − 5), truncated to −3. INT32_MIN / (0 − 1) wraps back to INT32_MIN.
    const Case cases[] = {
        {"set sum", 0x0000, V2, V3, 5, 210000, 7},
        {"set difference", 0x1000, V2, V3, 5, 210001, -1},
        {"set product", 0x2000, V2, V3, 5, 210002, 12},
        {"add sum", 0x0100, V2, V3, 5, 210010, 12},
        {"add difference", 0x1100, V2, V3, 5, 210011, 4},
        {"add product", 0x2100, V2, V3, 5, 210012, 17},
        {"subtract sum", 0x0200, V2, V3, 5, 210020, -2},
        {"subtract difference", 0x1200, V2, V3, 5, 210021, 6},
        {"subtract product", 0x2200, V2, V3, 5, 210022, -7},
        {"multiply by sum", 0x0300, V2, V3, 5, 210030, 35},
        {"multiply by difference", 0x1300, V2, V3, 5, 210031, -5},
        {"multiply by product", 0x2300, V2, V3, 5, 210032, 60},
        {"divide by sum", 0x0400, 3, 4, 100, 210040, 14},
        {"divide by difference, truncated", 0x1400, 3, 5, 7, 210041, -3},
        {"minimum divided by -1 wraps", 0x1400, 0, 1, INT32_MIN, 210041, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EventCommand>& list =
            Compiled({Command(121, {2000001, c.right1, c.right2, c.options})});
        ASSERT_EQ(CodeAt(list, 0), c.code);
        SetVar(2000001, c.target);
        SetVar(2000002, 3);
        SetVar(2000003, 4);
        RunAt(list, 0);
        EXPECT_EQ(Var(2000001), c.result);
    }

    std::vector<EventCommand>& wrap = Compiled({Command(121, {2000001, V2, V3, 0x0100})});
    SetVar(2000001, 0);
    SetVar(2000002, 2000000000);
    SetVar(2000003, 2000000000);
    RunAt(wrap, 0);
    // 0 + (2000000000 + 2000000000) wraps from 4000000000 to 4000000000 − 2^32 = −294967296.
    EXPECT_EQ(Var(2000001), -294967296);
}

// ---- Database commands.

TEST_F(EventCompilerTest, AReadOfDataBeyondTheTypeGivesTheItemsDefault) {
    std::vector<EventCommand>& list =
        Compiled({Command(250, {1, 200, 3, DatabaseFlags(UserDb, Read), 2000010})});
    ASSERT_EQ(CodeAt(list, 0), 250101);
    // Data 200 lies beyond the type's 50 records, so the read binds the item's default cell
    // instead of a record.
    EXPECT_EQ(list[0].compiledNumbers, (Numbers{1, 2, 0, 1, 0}));
    EXPECT_EQ(list[0].compiledDatabase, &ctx().UserDatabase);
    EXPECT_EQ(list[0].compiledOperands,
              (std::vector<int32_t*>{&list[0].arguments[2], NormalCell(10),
                                     &ctx().UserDatabase.definitions[1].itemDefaults[3]}));
    // The generation ties the binding to the current database layout, so a changed layout can be
    // detected later.
    EXPECT_EQ(list[0].compiledCellGeneration, DatabaseCellGeneration());

    RunAt(list, 0);
    EXPECT_EQ(Var(2000010), 77);
    // A read beyond the type does not grow it.
    EXPECT_EQ(GetDataCount(ctx().UserDatabase, 1), 50);
}

TEST_F(EventCompilerTest, TheKnownCellFlagMarksExistingRecordsOutsideTheVariableDatabase) {
    UserNumber(1, 5, 2) = 12;
    std::vector<EventCommand>& user =
        Compiled({Command(250, {1, 5, 3, DatabaseFlags(UserDb, Read, 1), 2000010})});
    // Entry 4 is 1 for existing user record 5 and 0 for the variable-database read. Kind 1 adds
    // the cell to the target: 5 + 12 = 17.
    EXPECT_EQ(user[0].compiledNumbers, (Numbers{1, 2, 1, 1, 1}));
    SetVar(2000010, 5);
    RunAt(user, 0);
    EXPECT_EQ(Var(2000010), 17); // added

    std::vector<EventCommand>& variable =
        Compiled({Command(250, {0, 3, 0, DatabaseFlags(VariableDb, Read), 2000010})});
    EXPECT_EQ(CodeAt(variable, 0), 250101);
    EXPECT_EQ(variable[0].compiledNumbers, (Numbers{1, 0, 0, 1, 0}));
}

TEST_F(EventCompilerTest, FastDatabaseWritesApplyTheAssignmentKinds) {
    struct Case {
        int32_t kind;
        int32_t current;
        int32_t value;
        int32_t result;
    };
    // Traced kinds: 0 sets, 1 adds and 2 subtracts. Kind 3 multiplies and wraps, so INT32_MAX × 2
    // = −2. Kind 4 divides but keeps 10 for a 0 divisor. Kind 6 keeps the larger value and kind 7
    // the smaller.
    const Case cases[] = {
        {0, 10, 3, 3},   {1, 10, 3, 13}, {2, 10, 3, 7},   {3, 10, 3, 30}, {3, INT32_MAX, 2, -2},
        {4, 10, 3, 3},   {4, 10, 0, 10}, {5, 10, 3, 1},   {5, 10, 0, 1},  {6, 10, 3, 10},
        {6, 10, 30, 30}, {7, 10, 3, 3},  {7, 10, 30, 10}, {8, 10, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << ": " << c.current << ", " << c.value);
        std::vector<EventCommand>& list =
            Compiled({Command(250, {1, 5, 3, DatabaseFlags(UserDb, Write, c.kind), c.value})});
        ASSERT_EQ(CodeAt(list, 0), 250100);
        UserNumber(1, 5, 2) = c.current;
        RunAt(list, 0);
        EXPECT_EQ(UserNumber(1, 5, 2), c.result);
    }
}

TEST_F(EventCompilerTest, AFastWriteBeyondTheTypeGrowsIt) {
    std::vector<EventCommand>& list =
        Compiled({Command(250, {1, 2000011, 3, DatabaseFlags(UserDb, Write), 2000012})});
    ASSERT_EQ(CodeAt(list, 0), 250100);
    // The data number comes from a variable, so entry 4 is 0.
    EXPECT_EQ(list[0].compiledNumbers[4], 0);
    SetVar(2000011, 60);
    SetVar(2000012, 5);
    RunAt(list, 0);
    // Writing data 60 grows the type to 61 records, and the records added between take item 3's
    // default 77.
    ASSERT_EQ(GetDataCount(ctx().UserDatabase, 1), 61);
    EXPECT_EQ(UserNumber(1, 60, 2), 5);
    EXPECT_EQ(UserNumber(1, 59, 2), 77);
}

TEST_F(EventCompilerTest, ANegativeDataNumberIsReportedAndChangesNothing) {
    std::vector<EventCommand>& list =
        Compiled({Command(250, {1, 2000011, 3, DatabaseFlags(UserDb, Write), 9}),
                  Command(250, {1, 2000011, 3, DatabaseFlags(UserDb, Read), 2000010})});
    SetVar(2000011, -3);
    SetVar(2000010, 4);
    RunAt(list, 0);
    RunAt(list, 1);
    // The write and the read each report the negative data number once.
    EXPECT_EQ(Reports(), 2u);
    EXPECT_TRUE(LogHolds("DB operation: data number is negative! => Data -3"));
    EXPECT_EQ(GetDataCount(ctx().UserDatabase, 1), 50);
    EXPECT_EQ(Var(2000010), 4);
}

TEST_F(EventCompilerTest, NamesBecomeNumbersOnceAndStayWhereTheCommandReadsTheName) {
    DatabaseNameIndex& user = ctx().databaseNameIndex[UserNameIndex];
    user.typeNumbers["Monsters"] = 1;
    user.dataNumbers.resize(2);
    user.itemNumbers.resize(2);
    user.dataNumbers[1]["Slime"] = 7;
    user.itemNumbers[1]["HP"] = 3;
    const int32_t byName = TypeByName | DataByName | ItemByName;
    // Index 1, 2 and 3 hold the type, data and item names.
    const std::vector<std::string> texts = {"", "Monsters", "Slime", "HP"};
    std::vector<EventCommand>& list = Compiled({
        Command(250, {0, 0, 0, DatabaseFlags(UserDb, Read) | byName, 2000010}, 0, texts),
        // Reads the type's name: the flag stays for the handler.
        Command(250, {0, -3, -3, DatabaseFlags(UserDb, Read) | TypeByName, 2000010}, 0, texts),
    });
    EXPECT_EQ(CodeAt(list, 0), 250101);
    // The names are replaced by numbers 1, 7 and 3, and the name flags are cleared from the flags
    // word.
    EXPECT_EQ(list[0].arguments, (Numbers{250101, 1, 7, 3, DatabaseFlags(UserDb, Read), 2000010}));
    EXPECT_EQ(CodeAt(list, 1), 250);
    // With data and item −3 the command reads the type's name, so nothing is resolved and
    // TypeByName stays.
    EXPECT_EQ(list[1].arguments,
              (Numbers{250, 1, -3, -3, DatabaseFlags(UserDb, Read) | TypeByName, 2000010}));

    // Variable-database records are looked up by name when the command runs.
    DatabaseNameIndex& variable = ctx().databaseNameIndex[VariableNameIndex];
    variable.dataNumbers.resize(1);
    variable.dataNumbers[0]["Row"] = 2;
    std::vector<EventCommand>& rows =
        Compiled({Command(250, {0, 0, 0, DatabaseFlags(VariableDb, Read) | DataByName, 2000010}, 0,
                          {"", "", "Row"})});
    // Variable-database data names are not resolved here, so the argument stays 0 and nothing is
    // compiled.
    EXPECT_EQ(CodeAt(rows, 0), 250);
    EXPECT_EQ(rows[0].arguments[2], 0);
    EXPECT_TRUE(rows[0].compiledNumbers.empty());
}

TEST_F(EventCompilerTest, DatabaseCommandsOutsideTheFastFormsStayInTheirSourceForm) {
    struct Case {
        const char* name;
        std::vector<int32_t> operands;
    };
    const Case cases[] = {
        {"a text item", {1, 5, 1, DatabaseFlags(UserDb, Read), 2000010}},
        {"the value names the variable", {1, 5, 3, DatabaseFlags(UserDb, Read) | 1, 2000010}},
        {"a fourth database", {1, 5, 3, DatabaseFlags(3, Read), 2000010}},
        {"a missing type", {9, 5, 3, DatabaseFlags(UserDb, Read), 2000010}},
        {"a missing item", {1, 5, 4, DatabaseFlags(UserDb, Read), 2000010}},
        {"a negative data number", {1, -1, 3, DatabaseFlags(UserDb, Read), 2000010}},
        {"a data operand without a cell", {1, 1100000, 3, DatabaseFlags(UserDb, Read), 2000010}},
        {"a text target", {1, 5, 3, DatabaseFlags(UserDb, Read), 3000000}},
        {"a database cell as value", {1, 5, 3, DatabaseFlags(UserDb, Write), 1000000000}},
        {"five arguments", {1, 5, 3, DatabaseFlags(UserDb, Read)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EventCommand>& list = Compiled({Command(250, c.operands)});
        // Each case keeps code 250 with neither compiled numbers nor operands.
        EXPECT_EQ(CodeAt(list, 0), 250);
        EXPECT_TRUE(list[0].compiledNumbers.empty());
        EXPECT_TRUE(list[0].compiledOperands.empty());
    }
}

// ---- Label jumps.

TEST_F(EventCompilerTest, LabelJumpsGetTheirTargetAndLoopStackChanges) {
    struct Case {
        const char* name;
        std::vector<EventCommand> commands;
        size_t jumpLine;
        Numbers numbers;
    };
    const std::vector<std::string> label = {"L"};
    // Every compiled jump reads {1, label line, n, then n pairs}. Each pair is −1, −1 for a loop
    // left, or the indent and passes of a loop entered (EndlessLoopPasses for an endless loop, 0
    // for a counted one). A name with \v codes or a missing label gets no data.
    const Case cases[] = {
        {"into an endless loop after the jump",
         {Command(213, {}, 0, label), Command(170, {}, 0), Command(212, {}, 1, label),
          Command(498, {}, 0)},
         0,
         {1, 2, 1, 0, EndlessLoopPasses}},
        {"into a counted loop after the jump",
         {Command(213, {}, 0, label), Command(179, {5}, 0), Command(212, {}, 1, label),
          Command(498, {}, 0)},
         0,
         {1, 2, 1, 0, 0}},
        {"out of a loop to a label after it",
         {Command(170, {}, 0), Command(213, {}, 1, label), Command(498, {}, 0),
          Command(212, {}, 0, label)},
         1,
         {1, 3, 1, -1, -1}},
        {"back out of two nested loops",
         {Command(212, {}, 0, label), Command(170, {}, 0), Command(179, {3}, 1),
          Command(213, {}, 2, label), Command(498, {}, 1), Command(498, {}, 0)},
         3,
         {1, 0, 2, -1, -1, -1, -1}},
        {"back from after a loop into it",
         {Command(179, {2}, 0), Command(212, {}, 1, label), Command(498, {}, 0),
          Command(213, {}, 0, label)},
         3,
         {1, 1, 1, 0, 0}},
        {"the label before the jump wins",
         {Command(212, {}, 0, label), Command(213, {}, 0, label), Command(212, {}, 0, label)},
         1,
         {1, 0, 0}},
        {"a name with variable codes",
         {Command(213, {}, 0, {"L\\v[1]"}), Command(212, {}, 0, {"L\\v[1]"})},
         0,
         {}},
        {"no such label", {Command(213, {}, 0, {"M"}), Command(212, {}, 0, label)}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().commonEventList[0].commands = c.commands;
        ctx().commonEventList[0].commands.push_back(Command(EndOfCommands));
        AccelerateCommonEvents(store());
        const EventCommand& jump = ctx().commonEventList[0].commands[c.jumpLine];
        EXPECT_EQ(jump.arguments.front(), 213);
        EXPECT_EQ(jump.compiledNumbers, c.numbers);
    }
}

// ---- Bound cells that move.

TEST_F(EventCompilerTest, AnOperationBoundToAUserDatabaseCellFollowsTheCellWhenTheTypeGrows) {
    // User DB type 0, data 1, item 0 = right1.
    std::vector<EventCommand>& list = Compiled({Command(121, {1000000100, 2000001, 0, 0})});
    EventCommand& command = list[0];
    ASSERT_EQ(CodeAt(list, 0), 210000);
    EXPECT_EQ(command.compiledCellGeneration, DatabaseCellGeneration());
    SetVar(2000001, 7);
    RunAt(list, 0);
    // The right operand's value 7 is written into user record 1's first number slot.
    EXPECT_EQ(UserNumber(0, 1, 0), 7);

    // More number items: every record's numbers are reallocated.
    const std::vector<int32_t> kinds = {1, 2, 1, 1, 1, 1, 1, 1};
    // Adding number items reallocates every record's numbers, so the old bound pointer no longer
    // names the cell.
    BuildItemCodes(ctx().UserDatabase, 0, kinds, static_cast<int32_t>(kinds.size()), {});
    SetVar(2000001, 8);
    RunAt(list, 0);
    EXPECT_EQ(UserNumber(0, 1, 0), 8);
    // Running rebinds the operand to the new cell and records the new generation.
    EXPECT_EQ(command.compiledOperands[0], &UserNumber(0, 1, 0));
    EXPECT_EQ(command.compiledCellGeneration, DatabaseCellGeneration());

    SetDataCount(ctx().UserDatabase, 0, 40);
    SetVar(2000001, 9);
    RunAt(list, 0);
    EXPECT_EQ(UserNumber(0, 1, 0), 9);
}

TEST_F(EventCompilerTest, AnOperationBoundToAVariableDatabaseCellFollowsInsertedRecords) {
    // Variable DB type 0, data 1, item 0.
    std::vector<EventCommand>& list = Compiled({Command(121, {1100000100, 2000001, 0, 0})});
    ASSERT_EQ(CodeAt(list, 0), 210000);
    SetVar(2000001, 5);
    RunAt(list, 0);
    // Inserting one record at data 1 moves the old record 1 to 2, where the 5 stays. The operation
    // still writes data 1, so 6 lands in the inserted record.
    ASSERT_TRUE(InsertDatabaseRecords(0, 0, 1));
    SetVar(2000001, 6);
    RunAt(list, 0);
    EXPECT_EQ(NumbersOf(ctx().VariableDatabase, 0, 1)[0], 6);
    EXPECT_EQ(NumbersOf(ctx().VariableDatabase, 0, 2)[0], 5);
}

TEST_F(EventCompilerTest, AnOperationWhoseCellIsGoneWorksFromItsSourceOperands) {
    std::vector<EventCommand>& list = Compiled({Command(121, {1000000100, 2000001, 0, 0})});
    ASSERT_EQ(CodeAt(list, 0), 210000);
    // Cutting the type to one record removes data 1, so the bound operands no longer validate.
    SetDataCount(ctx().UserDatabase, 0, 1);
    EventInterpreter context = ContextAt(list, 0);
    EXPECT_FALSE(CompiledOperandsValid(context, list[0]));

    // The store grows the type again, as a write through the identifier does.
    SetVar(2000001, 4);
    RunAt(list, 0);
    // The run works from the source operands: writing data 1 grows the type back to 2 records,
    // with no report.
    ASSERT_EQ(GetDataCount(ctx().UserDatabase, 0), 2);
    EXPECT_EQ(UserNumber(0, 1, 0), 4);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(EventCompilerTest, AFastBranchBoundToADatabaseCellFollowsTheCell) {
    ctx().commonEventList[0].commands = SingleConditionBranch(1000000100, 0);
    AccelerateCommonEvents(store());
    std::vector<EventCommand>& list = ctx().commonEventList[0].commands;
    ASSERT_EQ(CodeAt(list, 0), 111000);
    UserNumber(0, 1, 0) = 11;
    EXPECT_EQ(RunAt(list, 0).Line, 1);

    const std::vector<int32_t> kinds = {1, 2, 1, 1, 1, 1};
    BuildItemCodes(ctx().UserDatabase, 0, kinds, static_cast<int32_t>(kinds.size()), {});
    UserNumber(0, 1, 0) = 5;
    // After the layout change the branch reads the moved cell: 5 is not greater than 10, so it
    // goes to the else header at 3.
    EXPECT_EQ(RunAt(list, 0).Line, 3);
}

TEST_F(EventCompilerTest, AFastReadFollowsTheDefaultsWhenTheItemsGrow) {
    std::vector<EventCommand>& list =
        Compiled({Command(250, {1, 200, 3, DatabaseFlags(UserDb, Read), 2000010})});
    ASSERT_EQ(CodeAt(list, 0), 250101);
    const std::vector<int32_t> kinds = {1, 2, 1, 1, 1, 1, 1, 1};
    BuildItemCodes(ctx().UserDatabase, 1, kinds, static_cast<int32_t>(kinds.size()), {});
    ctx().UserDatabase.definitions[1].itemDefaults[3] = 88;
    RunAt(list, 0);
    // The read follows the reallocated defaults and picks up the new default 88.
    EXPECT_EQ(Var(2000010), 88);
}

TEST_F(EventCompilerTest, ACopiedCommandReadsItsOwnLiteralCells) {
    std::vector<EventCommand>& list = Compiled({Command(121, {2000001, 3, 4, 0})});
    ASSERT_EQ(CodeAt(list, 0), 210000);
    std::vector<EventCommand> copy = CopyCommandList(list);
    // The common event is loaded again: the cells of the list the copy was taken from are gone.
    ctx().commonEventList[0].commands = CommandList({Command(101), Command(101)});

    RunAt(copy, 0);
    EXPECT_EQ(Var(2000001), 7);
    // A copy binds its literal operands to its own arguments, so it still computes 3 + 4 = 7 after
    // the source list is replaced.
    EXPECT_EQ(copy[0].compiledOperands[1], &copy[0].arguments[2]);
    EXPECT_EQ(copy[0].compiledOperands[2], &copy[0].arguments[3]);
}

TEST_F(EventCompilerTest, ACompilationAfterAnotherKeepsTheCompiledForms) {
    std::vector<EventCommand>& list = Compiled({
        Command(103),
        Command(103),
        Command(179, {0}),
        Command(176, {}, 1),
        Command(498),
        Command(121, {2000001, 3, 4, 0x0400}),
        Command(250, {1, 200, 3, DatabaseFlags(UserDb, Read), 2000010}),
    });
    const std::vector<EventCommand> first = list;
    AccelerateCommonEvents(store());
    // Compiling an already compiled list leaves it unchanged.
    EXPECT_EQ(list, first);
}

TEST_F(EventCompilerTest, ABranchThatNoLongerBindsGivesItsHeadersPlainJumpsAgain) {
    // The right operand is Variable DB type 0, data 1, item 0.
    std::vector<EventCommand>& list =
        Compiled({Command(111, {1, 2000005, 1100000100, 0}, 0), Command(401, {1}, 0),
                  Command(0, {}, 1), Command(420, {0}, 0), Command(0, {}, 1), Command(499, {}, 0)});
    ASSERT_EQ(CodeAt(list, 0), 111000);
    ASSERT_EQ(list[3].compiledNumbers, (Numbers{2, 5}));

    // Cutting variable-database type 0 to one record removes the right operand's data 1.
    SetDataCount(ctx().VariableDatabase, 0, 1);
    AccelerateCommonEvents(store());
    EXPECT_EQ(CodeAt(list, 0), 111);
    EXPECT_TRUE(list[0].compiledNumbers.empty());
    EXPECT_EQ(list[1].compiledNumbers, (Numbers{1, 3}));
    EXPECT_EQ(CodeAt(list, 3), 420000);
    // Recompiling returns the branch to 111 and gives its headers plain next-header jumps again.
    EXPECT_EQ(list[3].compiledNumbers, (Numbers{1, 5}));
}

} // namespace
