#pragma once
// The interpreter core's part of the long-lived state: where the run loop stands and what every
// context shares.

#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_globals.h"
#include "shell/live_record.h"

struct InterpreterState {
    // Where the interpreter's run loop stands (map event, common event, line).
    RunLoopLocation currentLocation;
    InterpreterGlobals interpreter;
};

inline LiveRecord<InterpreterState> liveInterpreterState;
inline InterpreterState& interpreterState() {
    return liveInterpreterState.Get();
}
