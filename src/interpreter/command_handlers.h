#pragma once
// The handlers that the dispatcher hands commands to. Each takes the context whose current
// command (context.CurrentCommand) is the one to run. A bool result: true when the command is
// finished, false when it must run again in the next frame.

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

// pending_handlers.cpp: commands whose subsystems are not built yet. They take the command and
// finish without a visible effect.
bool MessageCommand(EventInterpreter& context);
bool ChoicesCommand(EventInterpreter& context);
bool StringOperationCommand(EventInterpreter& context);
bool KeyInputCommand(EventInterpreter& context);
// The run loop's key wait: ends it (no key input is asked for yet).
void WaitForKeyInput(EventInterpreter& context);
void VariableOperationPlusCommand(EventInterpreter& context);
void AutoInputCommand(EventInterpreter& context);
void InputPermissionCommand(EventInterpreter& context);
bool TransferCommand(EventInterpreter& context);
void SoundCommand(EventInterpreter& context);
void PictureCommand(EventInterpreter& context);
bool ScreenToneCommand(EventInterpreter& context);
bool TransitionExecuteCommand(EventInterpreter& context);
bool EraseEventCommand(EventInterpreter& context);
void EndGameCommand(EventInterpreter& context);
bool SetMoveRouteCommand(EventInterpreter& context);
bool SaveLoadCommand(EventInterpreter& context);
bool ReadSaveVariableCommand(EventInterpreter& context);
bool WriteSaveVariableCommand(EventInterpreter& context);
bool SetMapChipsCommand(EventInterpreter& context);
void DatabaseCommand(EventInterpreter& context);
void DatabaseCsvCommand(EventInterpreter& context);
void DatabaseInsertRemoveCommand(EventInterpreter& context);
bool FileAndNetworkCommand(EventInterpreter& context);
bool PartyCommand(EventInterpreter& context);
bool ScrollScreenCommand(EventInterpreter& context);
bool EffectCommand(EventInterpreter& context);
bool SystemCommand(EventInterpreter& context);
