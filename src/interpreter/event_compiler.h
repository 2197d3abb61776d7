#pragma once
// The event compiler: rewrites the command lists of all common events so that the dispatcher runs
// the frequent commands without decoding their operands each time. Loops and comment runs get
// their jump targets, case headers their branch ends, label jumps their target and loop-stack
// changes, and arithmetic, comparisons and database reads and writes get their operands bound to
// the cells they use. Rewritten commands carry codes from 103000 up that only the dispatcher
// knows. Map events are never compiled.

#include "data/database.h"
#include "data/event_records.h"
#include "interpreter/event_interpreter.h"
#include "variables/variable_store.h"

#include <cstdint>
#include <vector>

// The codes of the compiled forms start here; codes from here up that are no form do nothing.
constexpr int32_t FirstCompiledCode = 103000;

// The compiled forms.
enum class CompiledCode : int32_t {
    FastSkipComments = 103000,
    FastIfGreater = 111000,
    FastIfGreaterOrEqual = 111001,
    FastIfEqual = 111002,
    FastIfLessOrEqual = 111003,
    FastIfLess = 111004,
    FastIfNotEqual = 111005,
    FastIfBitsSet = 111006,
    FastLoopBreak = 171000,
    FastLoopContinue = 176000,
    FastSkipEmptyLoop = 179000,
    FastSetSum = 210000,
    FastSetDifference = 210001,
    FastSetProduct = 210002,
    FastAddSum = 210010,
    FastAddDifference = 210011,
    FastAddProduct = 210012,
    FastSubtractSum = 210020,
    FastSubtractDifference = 210021,
    FastSubtractProduct = 210022,
    FastMultiplySum = 210030,
    FastMultiplyDifference = 210031,
    FastMultiplyProduct = 210032,
    FastDivideSum = 210040,
    FastDivideDifference = 210041,
    FastDatabaseWrite = 250100,
    FastDatabaseRead = 250101,
    FastElseCase = 420000,
    FastEndlessLoopEnd = 498000,
    FastCountedLoopEnd = 498001,
};

// Compiles every common event of ctx().commonEventList, binding cells of the store.
void AccelerateCommonEvents(VariableStore& store);

// Runs a command whose code is 103000 or more; codes that are no compiled form do nothing.
void RunCompiledCommand(EventInterpreter& context, EventCommand& command);

// Runs a database command (code 250) that carries the compiled data of a database form as that
// form; false, having done nothing, when it carries none.
bool RunDatabaseFormOfSourceCommand(EventInterpreter& context, EventCommand& command);

// What a stretch of compiled forms ran: how many commands, and the line of the last one.
struct CompiledStretch {
    int32_t commands = 0;
    int32_t lastLine = -1;
};

// Runs the command at context.Line and the ones after it for as long as each is a compiled form
// that its compiled data carries alone, or a command that does nothing, as the dispatcher would
// run them: each counts one command in commandCount, up to the frame's limit. Stops before the
// first command that the dispatcher must run itself. When it ran any, context.Line is where the
// last form moved it and CurrentCommand that form; otherwise both stay.
CompiledStretch RunCompiledStretch(EventInterpreter& context, int32_t& commandCount);

// Binds the command's operands again from its source arguments, for the context's common event;
// false when a cell no longer exists (the caller then works from the source operands).
bool BindCompiledOperandsAgain(EventInterpreter& context, EventCommand& command);

// True when the command's bound cells may be used: it has none in a database, or they are of the
// current generation, or binding them again succeeded. False: the caller works from the command's
// source operands instead.
inline bool CompiledOperandsValid(EventInterpreter& context, EventCommand& command) {
    const uint32_t generation = command.compiledCellGeneration;
    return generation == 0 || generation == DatabaseCellGeneration() ||
           BindCompiledOperandsAgain(context, command);
}

// A copy of a command list in which the literal operands are bound to the copy's own arguments,
// so that the copy does not depend on the list it was taken from.
std::vector<EventCommand> CopyCommandList(const std::vector<EventCommand>& source);
