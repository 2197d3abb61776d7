/*
 * Tests the variable operation command (121) in two forms. The general form reads everything from
 * the command's arguments. The bound form also takes compiledNumbers (a kind plus the assignment
 * and arithmetic kinds) and compiledOperands (pointers to the three variable cells). One table of
 * cases, each seeding X, A and B, is run through both forms. The bound run expects the general
 * result except where a case records its 32-bit wrap-around in bound. Further tests cover random
 * numbers, ranges of targets, indirect and text operands, reports for identifiers below the
 * variables, text targets, self variables of large event numbers and database cells.
 */
#include "app/context.h"
#include "interpreter/command_handlers.h"
#include "interpreter/interpreter_test.h"
#include "interpreter/operands.h"
#include "shell/random_generator.h"

#include <climits>
#include <optional>
#include <set>

namespace {

constexpr int32_t VariableOperation = 121;
// Normal variables 0-2 hold target, right1 and right2 of the table cases.
constexpr VariableId X = 2000000;
constexpr VariableId A = 2000001;
constexpr VariableId B = 2000002;

constexpr int32_t Clamp = 0x1;
constexpr int32_t Real = 0x2;
constexpr int32_t LiteralRight1 = 0x4;
constexpr int32_t IndirectTarget = 0x10;
constexpr int32_t IndirectRight1 = 0x20;
constexpr int32_t IndirectRight2 = 0x40;
constexpr int32_t Range = 0x10000;

// Packs the fourth argument: the assignment kind at bit 8, the arithmetic kind at bit 12 and flag
// bits below them, with Range at bit 16. For example, Options(3, 2, Real) is 0x2302.
constexpr int32_t Options(int32_t assignment, int32_t arithmetic, int32_t bits = 0) {
    return assignment << 8 | arithmetic << 12 | bits;
}

// x, a and b seed X, A and B before the run, and expected is the general form's result.
struct OperationCase {
    int32_t options;
    int32_t x;
    int32_t a;
    int32_t b;
    int32_t expected;
    // The bound form's result where its 32-bit wrap-around differs from the general form.
    std::optional<int32_t> bound = std::nullopt;
};

// The first row: 1,500,000,000 + 1,500,000,000 is 3,000,000,000, which the general form holds to
// 2,000,000,000, while the bound form's sum wraps to 3,000,000,000 - 2^32 = -1,294,967,296. With
// Clamp the result is held to ±999,999. In Real mode the right side keeps its fraction: with x at
// 2, 7 / 2 is 3.5 and multiplying stores 7, where the integer form would give 6. For sine, 1801 /
// 2 is 900.5 tenths in Real mode and truncates to 999, against 1000 for the integer 900. Because
// the pi used is slightly small, sin 30° comes out as 499 and cos 60° as 500.
const OperationCase OperationCases[] = {
    // Sums, differences and products are limited to +-2,000,000,000; the bound form wraps.
    {Options(0, 0), 0, 1500000000, 1500000000, 2000000000, -1294967296},
    {Options(0, 0, Clamp), 0, 1500000000, 1500000000, 999999},
    {Options(0, 0, Clamp), 0, -1000000, 0, -999999},
    {Options(0, 1), 0, -1500000000, 1500000000, -2000000000, 1294967296},
    {Options(0, 2), 0, 100000, 100000, 2000000000, 1410065408},
    {Options(1, 0), 1900000000, 200000000, 0, 2000000000, 2100000000},
    {Options(2, 0), -1900000000, 200000000, 0, -2000000000, -2100000000},
    {Options(3, 0), -100000, 100000, 0, -2000000000, -1410065408},
    {Options(1, 1), 10, 7, 3, 14},
    {Options(2, 2), 10, 7, 3, -11},
    {Options(3, 0), 6, 7, 0, 42},
    // Division and remainder: a divisor of 0 counts as 1; INT_MIN / -1 gives INT_MAX.
    {Options(0, 3), 0, 7, 0, 7},
    {Options(0, 3), 0, -7, 2, -3},
    {Options(0, 4), 0, -7, 2, -1},
    {Options(0, 4), 0, 7, 0, 0},
    {Options(4, 0), 9, 0, 0, 9},
    {Options(5, 0), 9, 0, 0, 0},
    {Options(4, 0), 9, -2, 0, -4},
    {Options(5, 0), -9, 4, 0, -1},
    {Options(0, 3), 0, INT_MIN, -1, INT_MAX},
    {Options(0, 4), 0, INT_MIN, -1, 0},
    {Options(4, 0), INT_MIN, -1, 0, INT_MAX},
    {Options(5, 0), INT_MIN, -1, 0, 0},
    {Options(0, 5), 0, 12, 10, 8},
    // An arithmetic kind above 6 gives 0; an assignment kind above 11 stores nothing.
    {Options(0, 7), 5, 12, 10, 0},
    {Options(12, 0), 5, 12, 10, 5},
    {Options(6, 0), 3, 5, 0, 5},
    {Options(6, 0), 8, 5, 0, 8},
    {Options(7, 0), 3, 5, 0, 3},
    {Options(8, 1), 0, 2, 7, 5},
    {Options(8, 5), 0, INT_MIN, INT_MIN, INT_MAX},
    // Angles in tenths of a degree; a divisor b of 0 is 1 for the angle as well.
    {Options(9, 0), 77, 0, 0, 0},
    {Options(9, 0), 77, 1, 0, 0},
    {Options(9, 0), 77, 0, 1, 900},
    {Options(9, 0), 77, -1, 0, 1800},
    {Options(9, 0), 77, 0, -1, 2700},
    {Options(9, 0), 77, 1, 1, 450},
    {Options(9, 3), 77, 0, 0, 900},
    {Options(9, 0), 77, -1, -1, 2250},
    // Sine and cosine, truncated, with pi as 3.1415926535.
    {Options(10, 0), 0, 900, 0, 1000},
    {Options(11, 0), 0, 900, 0, 0},
    {Options(10, 0), 0, 300, 0, 499},
    {Options(11, 0), 0, 600, 0, 500},
    {Options(10, 0), 0, 1500, 0, 500},
    {Options(11, 0), 0, 3000, 0, 499},
    {Options(11, 0), 0, 1800, 0, -1000},
    {Options(11, 0), 0, 2700, 0, 0},
    // Real mode.
    {Options(0, 3, Real), 0, 7, 2, 3},
    {Options(1, 3, Real), 1, 7, 2, 4},
    {Options(3, 3, Real), 2, 7, 2, 7},
    {Options(3, 0), 2, 3, 0, 6},
    {Options(3, 2, Real), 100000, 100000, 1, 2000000000},
    {Options(0, 2, Real), 0, 100000, 100000, 2000000000},
    {Options(0, 2, Real), 0, -100000, 100000, -2000000000},
    {Options(0, 0, Real), 0, 1500000000, 1500000000, 2000000000},
    {Options(0, 0, Real | Clamp), 0, 1500000000, 1500000000, 999999},
    {Options(4, 3, Real), 10, 1, 2, 20},
    {Options(4, 3, Real), 10, 1, 0, 10},
    {Options(5, 3, Real), 10, 7, 2, 1},
    {Options(5, 0, Real), 10, 0, 0, 0},
    {Options(0, 4, Real), 0, -7, 2, -1},
    {Options(0, 5, Real), 0, 6, 3, 2},
    {Options(0, 6, Real), 5, 10, 20, 0},
    {Options(6, 3, Real), 3, 7, 2, 3},
    {Options(6, 3, Real), 4, 7, 2, 4},
    {Options(7, 3, Real), 4, 7, 2, 3},
    {Options(8, 3, Real), 0, -7, 2, 3},
    {Options(9, 3, Real), 0, 0, 0, 900},
    {Options(10, 3, Real), 0, 1801, 2, 999},
    {Options(10, 3), 0, 1801, 2, 1000},
    {Options(11, 0, Real), 0, 1800, 0, -1000},
};

class VariableOperationTest : public InterpreterTest {
protected:
    // mapEvent is passed to ContextFor as the running event's number, which the self-variable
    // tests rely on.
    static void Run(EventCommand& command, int32_t mapEvent = -1) {
        EventInterpreter context = ContextFor(command, 0, mapEvent);
        VariableOperationCommand(context);
    }

    static void Prepare(const OperationCase& c) {
        SetVar(X, c.x);
        SetVar(A, c.a);
        SetVar(B, c.b);
    }

    static int32_t RunGeneral(const OperationCase& c) {
        Prepare(c);
        EventCommand command = Command(VariableOperation, {X, A, B, c.options});
        Run(command);
        return Var(X);
    }

    // The compiled data that the event compiler leaves for the command, built by hand.
    static int32_t RunBound(const OperationCase& c, int32_t boundKind = 1) {
        Prepare(c);
        EventCommand command = Command(VariableOperation, {X, A, B, c.options});
        // Slot 0 is the bound kind, slots 1 and 2 are the assignment and arithmetic kinds cut out
        // of options with masks of 0xF, and the rest are zero. The operands are pointers straight
        // to the three variable cells.
        command.compiledNumbers = {
            boundKind, c.options >> 8 & 0xF, c.options >> 12 & 0xF, 0, 0, 0, 0, 0};
        command.compiledOperands = {Cell(X), Cell(A), Cell(B)};
        Run(command);
        return Var(X);
    }

    static int32_t* Cell(VariableId id) { return GetVariableAddress(store(), id, 0); }

    static void SetText(VariableId id, const std::string& text) {
        SetStringVariable(store(), id, text);
    }
};

TEST_F(VariableOperationTest, GeneralFormComputesEveryKind) {
    for (const OperationCase& c : OperationCases) {
        SCOPED_TRACE(testing::Message() << "options " << std::hex << c.options << std::dec << " x "
                                        << c.x << " a " << c.a << " b " << c.b);
        EXPECT_EQ(RunGeneral(c), c.expected);
    }
    EXPECT_EQ(Reports(), 0u);
    // General-form runs also set the map's EventRefreshRequest.
    EXPECT_TRUE(ctx().gameMap.EventRefreshRequest);
}

TEST_F(VariableOperationTest, BoundFormAgreesWithTheGeneralFormExceptForWrapAround) {
    for (const OperationCase& c : OperationCases) {
        if ((c.options & 0xFF) != 0) {
            continue; // the compiler binds no command with option bits 0-7
        }
        SCOPED_TRACE(testing::Message() << "options " << std::hex << c.options << std::dec << " x "
                                        << c.x << " a " << c.a << " b " << c.b);
        EXPECT_EQ(RunBound(c), c.bound.value_or(c.expected));
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(VariableOperationTest, BoundTwoOperandFormAssignsRight1AndOtherKindsFallBack) {
    // Kind 2: target (assignment) right1; right2 is the literal 0.
    EXPECT_EQ(RunBound({Options(1, 0), 5, 3, 0, 8}, 2), 8);
    EXPECT_EQ(RunBound({Options(1, 0), 1900000000, 300000000, 0, 0}, 2), -2094967296);
    // Any other kind works from the source operands, with the general form's limit.
    EXPECT_EQ(RunBound({Options(1, 0), 1900000000, 300000000, 0, 0}, 0), 2000000000);
    EXPECT_EQ(RunBound({Options(1, 0), 1900000000, 300000000, 0, 0}, 3), 2000000000);
}

TEST_F(VariableOperationTest, RandomNumbersLieBetweenTheOperands) {
    // StepRandom(2, seed) sets the generator's seed, so the draws are the same on every run. A is
    // 10 and B is 5, so the operand order does not matter. Across 200 draws of each form, every
    // result lies in 5..10 and all six values appear.
    StepRandom(2, 12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const int32_t general = RunGeneral({Options(0, 6), 0, 10, 5, 0});
        const int32_t bound = RunBound({Options(0, 6), 0, 10, 5, 0});
        EXPECT_TRUE(general >= 5 && general <= 10) << general;
        EXPECT_TRUE(bound >= 5 && bound <= 10) << bound;
        seen.insert(general);
        seen.insert(bound);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{5, 6, 7, 8, 9, 10}));

    // The smaller operand plus the next random value modulo the span, over the widest span.
    StepRandom(2, 777);
    // StepRandom(0, 0) returns the next value. Seeding again with 777 makes the command draw that
    // same value, and the span from INT_MIN to INT_MAX needs 64-bit arithmetic.
    const uint32_t next = StepRandom(0, 0);
    StepRandom(2, 777);
    EXPECT_EQ(RunGeneral({Options(0, 6), 0, INT_MAX, INT_MIN, 0}),
              static_cast<int32_t>(int64_t{INT_MIN} + next));
}

TEST_F(VariableOperationTest, RangeTargetsSkipTextSlots) {
    // Target 2000010 with count 3 writes 7 into four variables, 2000010 to 2000013, and 2000014
    // keeps its 9.
    SetVar(2000014, 9);
    EventCommand command = Command(VariableOperation, {2000010, 7, 0, Options(0, 0, Range), 3});
    Run(command);
    EXPECT_EQ((std::vector<int32_t>{Var(2000010), Var(2000011), Var(2000012), Var(2000013),
                                    Var(2000014)}),
              (std::vector<int32_t>{7, 7, 7, 7, 9}));

    // This common event's slots 8 and 9 are texts; 10 and 11 are numbers.
    SetText(15000008, "eight");
    // 1600008 reaches the slots stored at 15000008 onward. Of the four targets (slots 8 to 11),
    // the two text slots are skipped, not replaced by later slots, so 12 stays 0.
    EventCommand common = Command(VariableOperation, {1600008, 4, 0, Options(0, 0, Range), 3});
    Run(common);
    EXPECT_EQ(GetStringVariable(store(), 15000008), "eight");
    EXPECT_EQ(Var(15000010), 4);
    EXPECT_EQ(Var(15000011), 4);
    EXPECT_EQ(Var(15000012), 0);

    // A negative count means no further targets.
    EventCommand negative = Command(VariableOperation, {2000020, 5, 0, Options(0, 0, Range), -4});
    Run(negative);
    EXPECT_EQ(Var(2000020), 5);
    EXPECT_EQ(Var(2000021), 0);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(VariableOperationTest, IndirectOperandsReadAndWriteTheNamedVariables) {
    // Trace: X's value 2000005 is the real target, A's value 2000002 names the variable that holds
    // 40, and B's value 3000001 names a text that starts with 2. So 42 is stored in 2000005, and X
    // keeps its value.
    SetVar(2000000, 2000005);
    SetVar(2000001, 2000002);
    SetVar(2000002, 40);
    SetVar(2000003, 3000001);
    SetText(3000001, "2 apples");
    EventCommand command = Command(
        VariableOperation, {2000000, 2000001, 2000003,
                            Options(0, 0, IndirectTarget | IndirectRight1 | IndirectRight2)});
    Run(command);
    EXPECT_EQ(Var(2000005), 42);
    EXPECT_EQ(Var(2000000), 2000005);

    // A text operand gives the number it starts with, 0 when it starts with none.
    SetText(3000002, "many");
    EventCommand direct = Command(VariableOperation, {2000006, 3000001, 3000002, Options(0, 0)});
    Run(direct);
    EXPECT_EQ(Var(2000006), 2);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(VariableOperationTest, IndirectIdentifiersBelowTheVariablesAreReported) {
    struct ErrorCase {
        std::vector<int32_t> operands;
        const char* message;
    };
    // The indirect values 500, 7 and 12 all lie at or below 999999. Each row logs one report
    // naming the operand and the value, and neither variable changes.
    SetVar(2000001, 12);
    const ErrorCase cases[] = {
        {{2000000, 500, 0, Options(0, 0, IndirectRight1)},
         "Variable operation error: Attempted to read a place of 999999 or below in right side 1 "
         "> 500"},
        {{2000000, 0, 7, Options(0, 0, IndirectRight2)},
         "Variable operation error: Attempted to read a place of 999999 or below in right side 2 "
         "> 7"},
        {{2000001, 3, 0, Options(0, 0, IndirectTarget)},
         "Variable operation error D: Attempted to store into a place of 999999 or below > 12"},
    };
    size_t reports = 0;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.message);
        SetVar(2000000, 66);
        EventCommand command = Command(VariableOperation, c.operands);
        Run(command);
        EXPECT_EQ(Reports(), ++reports);
        EXPECT_TRUE(LogHolds(c.message));
        EXPECT_EQ(Var(2000000), 66);
        EXPECT_EQ(Var(2000001), 12);
    }

    // An error ends the command: the targets after it in a range stay as they are.
    SetVar(2000010, 2000020);
    SetVar(2000011, 5);
    SetVar(2000012, 2000022);
    EventCommand range =
        Command(VariableOperation, {2000010, 9, 0, Options(0, 0, Range | IndirectTarget), 2});
    Run(range);
    EXPECT_EQ(Var(2000020), 9);
    EXPECT_EQ(Var(2000022), 0);
    EXPECT_EQ(Reports(), reports + 1);
}

TEST_F(VariableOperationTest, TextTargetsAssignOrAppendTexts) {
    struct TextCase {
        int32_t options;
        int32_t p1;
        int32_t p2;
        const char* expected;
    };
    SetText(3000001, "abc");
    SetText(3000002, "def");
    SetText(3000003, "<<ERROR>>");
    SetVar(2000005, 3000002);
    // For a text target, assignment 0 joins right 1 and right 2, and assignment 1 appends that
    // join to "old". Arithmetic kind 1 leaves right 2 out, and a right 1 of 0 gives right 2 alone.
    // Right 1 holding <<ERROR>> adds nothing, and neither does a number right 2 such as 9.
    const TextCase cases[] = {
        {Options(0, 0), 3000001, 3000002, "abcdef"},
        {Options(1, 0), 3000001, 3000002, "oldabcdef"},
        {Options(0, 1), 3000001, 3000002, "abc"},
        {Options(0, 0), 0, 3000002, "def"},
        {Options(0, 0), 3000003, 3000001, "abc"},
        {Options(1, 0), 3000001, 9, "oldabc"},
        {Options(0, 0, IndirectRight2), 3000001, 2000005, "abcdef"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.expected);
        SetText(3000000, "old");
        EventCommand command = Command(VariableOperation, {3000000, c.p1, c.p2, c.options});
        Run(command);
        EXPECT_EQ(GetStringVariable(store(), 3000000), c.expected);
    }

    // An indirect target names the text slot; variable codes of the operands are expanded.
    SetVar(2000006, 3000004);
    SetVar(2000007, 31);
    SetText(3000005, "v=\\v[7]");
    EventCommand indirect =
        Command(VariableOperation, {2000006, 3000005, 0, Options(0, 0, IndirectTarget)});
    Run(indirect);
    EXPECT_EQ(GetStringVariable(store(), 3000004), "v=31");
    EXPECT_EQ(Var(2000006), 3000004);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(VariableOperationTest, NumbersIntoTextTargetsAreReported) {
    const int32_t cases[][2] = {
        {2000000, Options(0, 0)},
        {5, Options(0, 0)},
        {3000001, Options(0, 0, LiteralRight1)},
    };
    size_t reports = 0;
    // Each row gives a number on the right side: a number variable, the value 5, or a text slot
    // marked LiteralRight1. The text stays "old" and one report is added per row.
    for (const auto& c : cases) {
        SetText(3000000, "old");
        EventCommand command = Command(VariableOperation, {3000000, c[0], 0, c[1]});
        Run(command);
        EXPECT_EQ(GetStringVariable(store(), 3000000), "old");
        EXPECT_EQ(Reports(), ++reports);
    }
    EXPECT_TRUE(LogHolds("Error: [Variable Operation] Attempted to store a number although the "
                         "target holds a string\r\nTo store it, put a number only into [the left "
                         "of the right side]\r\n"));
}

// A map file may number its events with any 32-bit value: the identifier of the running event's
// self variable is computed as the game's integers compute it, wrapping. Event 429,596,730 gives
// 10 x 429,596,730 = 2^32 + 1,000,004, so its self variable 0 is normal variable 4.
TEST_F(VariableOperationTest, ThisEventsSelfVariableOfAnEventNumberOfAnySizeWraps) {
    EventCommand self = Command(VariableOperation, {1100000, 9, 0, Options(0, 0, LiteralRight1)});
    Run(self, 429596730);
    EXPECT_EQ(Var(2000004), 9);
    // The largest numbers name identifiers below the variables: reported, and the game goes on.
    for (const int32_t event : {INT_MAX, 300000000}) {
        SCOPED_TRACE(event);
        Run(self, event);
        // These runs check no values; they only have to run without stopping the test.
        EventCommand information = Command(VariableOperation, {2000007, 9190000, 0, Options(0, 0)});
        Run(information, event);
    }
}

// A route given by that event reads its own self variables the same way.
TEST_F(VariableOperationTest, ARouteOfAnEventNumberOfAnySizeNamesTheWrappedSelfVariable) {
    ctx().basicSettings.shorts[15] = 325;
    EventCommand none = Command(VariableOperation, {});
    EventInterpreter context = ContextFor(none, 0, 429596730);
    context.CurrentCommand = nullptr;
    MoveRoute route;
    // Route command 54 carries the event's self variables 0 and 3. For event 429,596,730 they come
    // back as normal variables 4 and 7, by the same wrap-around as the command.
    route.commands.push_back({54, {1100000, 1100003}, ""});
    const MoveRoute resolved = ResolveRouteOperands(context, route);
    EXPECT_EQ(resolved.commands[0].arguments, (std::vector<int32_t>{2000004, 2000007}));
}

TEST_F(VariableOperationTest, DatabaseTargetIsTheCellOfItsThreeOperands) {
    // Arguments 5 to 7 pick the cell. The sixth is read from the variable 2000003, which holds 4,
    // and with a seventh of 0 the cell is 1100000400. 6 × 7 stores 42 there, adding the literal 8
    // then gives 50, and a seventh of 1 reaches the text cell 1100000401.
    SetVar(2000003, 4);
    // Variable DB type 0: item 0 a number, item 1 a text.
    EventCommand number =
        Command(VariableOperation, {1100000000, 6, 7, Options(0, 2, LiteralRight1), 0, 2000003, 0});
    Run(number);
    EXPECT_EQ(Var(1100000400), 42);
    EventCommand add =
        Command(VariableOperation, {1100000000, 8, 0, Options(1, 0, LiteralRight1), 0, 4, 0});
    Run(add);
    EXPECT_EQ(Var(1100000400), 50);

    SetText(3000001, "name");
    EventCommand text =
        Command(VariableOperation, {1100000000, 3000001, 0, Options(0, 0), 0, 4, 1});
    Run(text);
    EXPECT_EQ(GetStringVariable(store(), 1100000401), "name");
    EXPECT_EQ(Reports(), 0u);
}

} // namespace
