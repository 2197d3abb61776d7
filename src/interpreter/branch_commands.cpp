/*
 * Decides the number and text branches of the event interpreter. Each branch command tests its
 * conditions in order and stores the first that holds as a 1-based case number in the branch state
 * of its indent, or 0 when none holds. The case commands at that indent then compare that state
 * with their own number. A number branch that the compiler has prepared instead marks the state as
 * taken and jumps straight to the case line held in its compiled numbers. It reads the bound
 * operand cells while they are valid and the source operands otherwise.
 */
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/event_compiler.h"
#include "interpreter/operands.h"
#include "variables/compiled_text.h"

#include <cstdint>
#include <string>

namespace {

// Argument 1 holds the condition count in its low four bits, so a branch has at most 15
// conditions; each number condition's flag word holds the operator in its low four bits and marks
// a literal right operand with bit 0x10.
constexpr int32_t ConditionCountMask = 0x0F;
constexpr int32_t OperatorMask = 0x0F;
constexpr int32_t LiteralRightOperand = 0x10;

// Compiled data of a number branch: the count, the operators, the case-header lines and the line
// taken when no condition holds.
constexpr size_t CompiledConditionCount = 1;
// Operators sit at 2 to 5 and case lines at 6 to 9, so the compiled layout has room for four
// conditions.
constexpr size_t CompiledFirstOperator = 2;
constexpr size_t CompiledFirstCaseLine = 6;
constexpr size_t CompiledNoCaseLine = 10;

enum class TextOperator : uint32_t { Equal = 0, NotEqual = 1, Contains = 2, StartsWith = 3 };

size_t ConditionCount(const EventCommand& command) {
    return static_cast<size_t>(ArgumentAt(command, 1) & ConditionCountMask);
}

// Condition k on the cells that the compiler bound.
bool BoundConditionHolds(const EventCommand& command, size_t k) {
    // The bound cells come in pairs: condition k reads its left cell at 2k and its right cell at
    // 2k+1.
    return CompareNumbers(command.compiledNumbers[CompiledFirstOperator + k],
                          *command.compiledOperands[2 * k], *command.compiledOperands[2 * k + 1]);
}

void RunCompiledNumberBranch(EventInterpreter& context, const EventCommand& command,
                             bool useBoundCells) {
    const std::vector<int32_t>& compiled = command.compiledNumbers;
    const auto count = static_cast<size_t>(compiled[CompiledConditionCount]);
    for (size_t k = 0; k < count; ++k) {
        const bool holds = useBoundCells ? BoundConditionHolds(command, k)
                                         : NumberConditionHolds(context, command, k);
        if (holds) {
            // The dispatcher advances Line before it runs the next command, so execution goes on
            // at the line after the stored one.
            context.Line = compiled[CompiledFirstCaseLine + k];
            return;
        }
    }
    context.Line = compiled[CompiledNoCaseLine];
}

bool TextConditionHolds(EventInterpreter& context, const EventCommand& command, size_t count,
                        size_t k) {
    // One word per condition: the left operand in the low 24 bits, a non-zero nibble at bits 24 to
    // 27 for a variable right operand, and the operator in the top four bits.
    const auto word = static_cast<uint32_t>(ArgumentAt(command, 2 + k));
    const std::string left = ResolveStringOperand(context, static_cast<int32_t>(word & 0xFFFFFF));
    const bool rightIsVariable = ((word >> 24) & 0x0F) != 0;
    const std::string source =
        rightIsVariable ? ResolveStringOperand(context, ArgumentAt(command, 2 + count + k))
                        : TextAt(command, k);
    // Both a literal and a variable right side are compiled before comparing, so either may carry
    // variable codes.
    const std::string right = CompileForContext(context, source);

    switch (static_cast<TextOperator>(word >> 28)) {
    case TextOperator::Equal:
        return left == right;
    case TextOperator::NotEqual:
        return left != right;
    case TextOperator::Contains:
        return FindInCompiledText(left, right, 0) != -1;
    case TextOperator::StartsWith:
        return FindInCompiledText(left, right, 0) == 0;
    }
    // Operator values 4 to 15 match no case and never hold.
    return false;
}

} // namespace

bool NumberConditionHolds(EventInterpreter& context, const EventCommand& command, size_t k) {
    // Each number condition takes three arguments from 2 on; condition 1, for example, reads
    // arguments 5, 6 and 7.
    const int32_t left = ResolveOperand(context, ArgumentAt(command, 2 + 3 * k));
    const int32_t rightOperand = ArgumentAt(command, 3 + 3 * k);
    const int32_t flags = ArgumentAt(command, 4 + 3 * k);
    const int32_t right =
        (flags & LiteralRightOperand) != 0 ? rightOperand : ResolveOperand(context, rightOperand);
    return CompareNumbers(flags & OperatorMask, left, right);
}

void NumberBranchCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    int32_t& state = BranchStateAt(context, command.indent);
    if (!command.compiledNumbers.empty()) {
        state = CaseTaken;
        // The case headers of a compiled branch carry jumps that assume this command jumps into
        // the chosen case itself, so the compiled lines are used even when the bound cells are
        // stale and the conditions are read from the source operands.
        RunCompiledNumberBranch(context, command,
                                CompiledOperandsValid(context, *context.CurrentCommand));
        return;
    }
    int32_t result = 0;
    const size_t count = ConditionCount(command);
    for (size_t k = 0; k < count; ++k) {
        if (NumberConditionHolds(context, command, k)) {
            // For example, when condition 0 fails and condition 1 holds, the state becomes 2 and
            // the case command numbered 2 runs.
            result = static_cast<int32_t>(k) + 1;
            break;
        }
    }
    state = result;
}

void StringBranchCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    int32_t result = 0;
    const size_t count = ConditionCount(command);
    for (size_t k = 0; k < count; ++k) {
        if (TextConditionHolds(context, command, count, k)) {
            result = static_cast<int32_t>(k) + 1;
            break;
        }
    }
    BranchStateAt(context, command.indent) = result;
}
