/*
 * Tests the number branch (code 111) and the text branch (code 112) of the event interpreter. Each
 * branch checks its conditions in order and writes a number into the branch state at the command's
 * indent: the 1-based position of the first condition that holds, or 0 when none does. Operands
 * are a count followed by the conditions: three numbers each for the number branch, and for the
 * text branch every packed word and then one right-hand variable per condition. A compiled number
 * branch also carries precomputed numbers and bound operand cells, and it jumps straight to a case
 * line.
 */
#include "data/database.h"
#include "interpreter/command_handlers.h"
#include "interpreter/interpreter_test.h"

#include <string>
#include <vector>

namespace {

// Command codes of the number branch and the text branch.
constexpr int32_t NumberBranch = 111;
constexpr int32_t StringBranch = 112;
// Flag bit that makes a number condition's right operand a literal, even when its value lies in
// the variable range.
constexpr int32_t Literal = 0x10;

// The low flag bits pick the comparison. Going by the cases below: 0 is >, 1 is ≥, 2 is =, 3 is ≤,
// 4 is <, 5 is ≠, 6 means every bit of right is set in left, and 7 never holds.
struct NumberCondition {
    int32_t left;
    int32_t right;
    int32_t flags;
};

// Lays out the operands as the count and then left, right and flags for each condition, so two
// conditions make 7 operands.
EventCommand NumberBranchOf(const std::vector<NumberCondition>& conditions, int8_t indent = 0) {
    std::vector<int32_t> operands{static_cast<int32_t>(conditions.size())};
    for (const NumberCondition& c : conditions) {
        operands.insert(operands.end(), {c.left, c.right, c.flags});
    }
    return Command(NumberBranch, operands, indent);
}

// Normal variables 1 = 5, 2 = 3, 3 = 2,000,005; string variables 1 = "abc", 2 = "ab", 3 = "xab",
// 4 = "b".
class BranchCommandsTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        SetVar(2000001, 5);
        SetVar(2000002, 3);
        SetVar(2000003, 2000005);
        SetStringVariable(store(), 3000001, "abc");
        SetStringVariable(store(), 3000002, "ab");
        SetStringVariable(store(), 3000003, "xab");
        SetStringVariable(store(), 3000004, "b");
    }

    // Runs the branch at its indent, whose state starts at 7; returns the state it leaves.
    static int32_t Run(EventCommand command, bool text = false) {
        EventInterpreter context = ContextFor(command);
        // Starting the state at 7 shows a written 0 apart from a state that was never written.
        BranchStateAt(context, command.indent) = 7;
        if (text) {
            StringBranchCommand(context);
        } else {
            NumberBranchCommand(context);
        }
        return BranchStateAt(context, command.indent);
    }
};

struct NumberCase {
    const char* what;
    std::vector<NumberCondition> conditions;
    int32_t state;
};

TEST_F(BranchCommandsTest, NumberBranchRecordsTheFirstConditionThatHolds) {
    // Left values such as 6 and 5 are read as they stand, while 2000001 reads variable 1 (5). So 5
    // > 1 holds under operator 0, and 5 ≠ 5 fails under operator 5.
    const NumberCase cases[] = {
        {"no conditions", {}, 0},
        {"two true: the first counts", {{2000001, 5, 2}, {2000001, 1, 0}}, 1},
        {"first false, second true", {{2000001, 5, 5}, {2000001, 2000002, 0}}, 2},
        {"none holds", {{2000001, 9, 0}, {2000002, 3, 4}}, 0},
        {">=", {{2000001, 5, 1}}, 1},
        {"<=", {{2000002, 2, 3}}, 0},
        {"<", {{2000002, 2000001, 4}}, 1},
        {"bits set, right 0", {{2000002, 0, 6}}, 1},
        {"bits set, every bit of right in left", {{6, 4, 6}}, 1},
        {"bits set, a bit of right missing", {{6, 5, 6}}, 0},
        {"operator 7 never holds", {{5, 5, 7}}, 0},
        {"literal flag keeps a variable-like right", {{2000003, 2000005, 2 | Literal}}, 1},
        {"without the flag the right is read", {{2000003, 2000005, 2}}, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(NumberBranchOf(c.conditions)), c.state);
    }
}

TEST_F(BranchCommandsTest, StateBelongsToTheCommandsIndent) {
    // At indent 3, the condition 1 = 1 holds, so state 1 lands at index 3 and index 0 stays 0.
    EventCommand command = NumberBranchOf({{1, 1, 2}}, 3);
    EventInterpreter context = ContextFor(command);
    NumberBranchCommand(context);
    EXPECT_EQ(context.BranchStates[3], 1);
    EXPECT_EQ(context.BranchStates[0], 0);
}

// A branch at indent 2 whose two conditions compare with literals, as the compiler leaves it:
// each left operand bound to `leftCells`, each right one to its own argument; case lines 12 and 15,
// no-case line 20.
EventCommand CompiledBranch(const std::vector<NumberCondition>& source,
                            const std::vector<int32_t*>& leftCells) {
    // Only the low four bits of each flag are copied, so the compiled form drops the literal bit.
    EventCommand command = NumberBranchOf(source, 2);
    command.compiledNumbers = {
        1, 2, source[0].flags & 0xF, source[1].flags & 0xF, 0, 0, 12, 15, 0, 0, 20, 0};
    // Index 0 of the arguments is the count and each condition takes three values, so arguments[3]
    // and arguments[6] are the right values of the first and second conditions.
    command.compiledOperands = {leftCells[0], &command.arguments[3], leftCells[1],
                                &command.arguments[6]};
    return command;
}

TEST_F(BranchCommandsTest, CompiledNumberBranchJumpsIntoTheChosenCase) {
    // The left cells are the live variables 1 and 2, so setting those variables changes which case
    // is chosen.
    EventCommand command = CompiledBranch(
        {{2000001, 5, 2 | Literal}, {2000002, 3, 2 | Literal}},
        {GetVariableAddress(store(), 2000001, 0), GetVariableAddress(store(), 2000002, 0)});
    struct {
        int32_t variable1;
        int32_t variable2;
        int32_t line;
    } const cases[] = {{5, 3, 12}, {0, 3, 15}, {0, 0, 20}};
    for (const auto& c : cases) {
        SetVar(2000001, c.variable1);
        SetVar(2000002, c.variable2);
        EventInterpreter context = ContextFor(command);
        // The state starts at 1 and ends as CaseTaken whichever line is chosen.
        context.BranchStates[2] = 1;
        NumberBranchCommand(context);
        EXPECT_EQ(context.Line, c.line);
        EXPECT_EQ(context.BranchStates[2], CaseTaken);
    }
}

TEST_F(BranchCommandsTest, CompiledBranchWhoseCellsCannotBeUsedReadsTheSourceButJumpsCompiled) {
    // Stale cells that say no condition holds, and literal left operands that cannot be bound
    // again: the source says the second condition holds.
    int32_t stale[2] = {0, 0};
    EventCommand command =
        CompiledBranch({{7, 9, 2 | Literal}, {5, 5, 2 | Literal}}, {&stale[0], &stale[1]});
    command.compiledCellGeneration = DatabaseCellGeneration() + 1;
    EventInterpreter context = ContextFor(command);
    NumberBranchCommand(context);
    EXPECT_EQ(context.Line, 15);
    EXPECT_EQ(context.BranchStates[2], CaseTaken);
}

int32_t TextWord(int32_t left, int32_t op, bool rightIsVariable = false) {
    // Packs a text condition: the left string variable in the low bits, bit 24 when the right side
    // is a variable, and the operator from bit 28 up. For example, TextWord(3000001, 2) is 3000001
    // | 2 << 28.
    return left | (rightIsVariable ? 1 << 24 : 0) | (op << 28);
}

struct TextCase {
    const char* what;
    std::vector<int32_t> words;
    std::vector<int32_t> rightVariables;
    std::vector<std::string> texts;
    int32_t state;
};

TEST_F(BranchCommandsTest, StringBranchComparesTheExpandedRightText) {
    // Operators by the cases below: 0 is equal, 1 is not equal, 2 is contains, 3 is starts with,
    // and 4 never holds. \s[4] expands to string variable 4, "b", so a\s[4]c becomes "abc". "xab"
    // does not start with "ab", and "abc" does not start with "b".
    const TextCase cases[] = {
        {"no conditions", {}, {}, {}, 0},
        {"equal", {TextWord(3000001, 0)}, {}, {"abc"}, 1},
        {"equal differs", {TextWord(3000001, 0)}, {}, {"abd"}, 0},
        {"not equal", {TextWord(3000001, 1)}, {}, {"abd"}, 1},
        {"right expanded", {TextWord(3000001, 0)}, {}, {R"(a\s[4]c)"}, 1},
        {"contains expanded", {TextWord(3000003, 2)}, {}, {R"(\s[4])"}, 1},
        {"contains", {TextWord(3000003, 2)}, {}, {"ab"}, 1},
        {"prefix only at 0", {TextWord(3000003, 3)}, {}, {"ab"}, 0},
        {"prefix", {TextWord(3000001, 3)}, {}, {"ab"}, 1},
        {"operator 4 never holds", {TextWord(3000001, 4)}, {}, {"abc"}, 0},
        {"right from a variable", {TextWord(3000003, 2, true)}, {3000002}, {}, 1},
        {"two true: the first counts",
         {TextWord(3000001, 2), TextWord(3000001, 0)},
         {0, 0},
         {"b", "abc"},
         1},
        {"first false, second true",
         {TextWord(3000001, 3), TextWord(3000001, 2)},
         {0, 0},
         {"b", "b"},
         2},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Operand order is the count, then every packed word, then every right variable.
        std::vector<int32_t> operands{static_cast<int32_t>(c.words.size())};
        operands.insert(operands.end(), c.words.begin(), c.words.end());
        operands.insert(operands.end(), c.rightVariables.begin(), c.rightVariables.end());
        EXPECT_EQ(Run(Command(StringBranch, operands, 0, c.texts), true), c.state);
    }
}

TEST_F(BranchCommandsTest, StringBranchComparesTheLeftTextAsStored) {
    // The left text is compared as stored while the right text is expanded, with \v[1] becoming 5.
    // A stored \v[1] therefore matches neither side, and only a stored "5" equals the expanded
    // right.
    SetStringVariable(store(), 3000005, R"(\v[1])");
    EXPECT_EQ(Run(Command(StringBranch, {1, TextWord(3000005, 0)}, 0, {R"(\v[1])"}), true), 0);
    EXPECT_EQ(Run(Command(StringBranch, {1, TextWord(3000005, 0)}, 0, {"5"}), true), 0);
    SetStringVariable(store(), 3000005, "5");
    EXPECT_EQ(Run(Command(StringBranch, {1, TextWord(3000005, 0)}, 0, {R"(\v[1])"}), true), 1);
}

} // namespace
