#pragma once
// Commands whose subsystems are not built yet. Each takes the context whose current command is the
// one to run and finishes without a visible effect (a bool result: finished or not).

#include "interpreter/event_interpreter.h"

bool StringOperationCommand(EventInterpreter& context);
void VariableOperationPlusCommand(EventInterpreter& context);
void AutoInputCommand(EventInterpreter& context);
void InputPermissionCommand(EventInterpreter& context);
void DatabaseCommand(EventInterpreter& context);
void DatabaseCsvCommand(EventInterpreter& context);
void DatabaseInsertRemoveCommand(EventInterpreter& context);
bool SystemCommand(EventInterpreter& context);
