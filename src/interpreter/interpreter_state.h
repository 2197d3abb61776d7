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
    // The context that runs the map's and the common events outside of the parallel ones.
    EventInterpreter MainInterpreter;
};

inline LiveRecord<InterpreterState> liveInterpreterState;
inline InterpreterState& interpreterState() {
    return liveInterpreterState.Get();
}

// An event runs in the main interpreter.
inline bool MainInterpreterBusy() {
    return interpreterState().MainInterpreter.CommandList != nullptr;
}
