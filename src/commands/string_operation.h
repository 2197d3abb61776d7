#pragma once
// The string operation command (code 122) on the context's current command.

#include "interpreter/event_interpreter.h"

// False only when the command must run again next frame; true when it is done.
bool StringOperationCommand(EventInterpreter& context);
