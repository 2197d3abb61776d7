#pragma once
// The interpreter core's own handlers (flow control, variables, calls, debug text). Each takes the
// context whose current command (context.CurrentCommand) is the one to run. A bool result: true
// when the command is finished, false when it must run again in the next frame.

#include "interpreter/event_interpreter.h"

// debug_text_command.cpp
bool DebugTextCommand(EventInterpreter& context);
// branch_commands.cpp
void NumberBranchCommand(EventInterpreter& context);
// Condition k of a number branch, evaluated from its source operands.
bool NumberConditionHolds(EventInterpreter& context, const EventCommand& command, size_t k);
void StringBranchCommand(EventInterpreter& context);
// variable_operation.cpp
void VariableOperationCommand(EventInterpreter& context);
// The dispatcher's route for code 121: VariableOperationCommand on the command it is given.
enum class CommandResult;
CommandResult RouteVariableOperation(EventInterpreter& context, EventCommand& command);
// loop_commands.cpp: the loop commands and the loop stacks, which are pushed and popped in pairs
// (the indent of each open loop and its passes left).
void LoopBreakCommand(EventInterpreter& context);
void LoopContinueCommand(EventInterpreter& context);
void LoopEndCommand(EventInterpreter& context, const EventCommand& command);
void PushLoop(EventInterpreter& context, int32_t indent, int32_t passes);
void PopLoop(EventInterpreter& context);
// call_commands.cpp
bool CallEventCommand(EventInterpreter& context);
bool JumpToLabelCommand(EventInterpreter& context);
bool InsertCommonEventCommand(EventInterpreter& context);
// database_command.cpp
void DatabaseCommand(EventInterpreter& context);
// database_record_commands.cpp
void DatabaseCsvCommand(EventInterpreter& context);
void DatabaseInsertRemoveCommand(EventInterpreter& context);
