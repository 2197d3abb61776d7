#pragma once
// The interpreter core's part of the long-lived state: where the run loop stands and what every
// context shares.

#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_globals.h"
#include "shell/live_record.h"

// What the run loop keeps between commands and frames of the running game; every reset pass
// starts it afresh.
struct InterpreterRun {
    // Commands run in this frame over all contexts; 5,000,000 stops the interpreter.
    int32_t CommandCount = 0;
    // The context whose command runs; null when none does. Owned by the interpreter.
    EventInterpreter* CurrentInterpreter = nullptr;
    // Set by the load command after a save was loaded: the rest of the frame stops.
    bool GameLoadedThisFrame = false;
    // Text entry running; cleared by the scene refresh.
    int32_t TextEntryState = 0;
};

struct InterpreterState {
    // Where the interpreter's run loop stands (map event, common event, line).
    RunLoopLocation currentLocation;
    InterpreterGlobals interpreter;
    // The context that runs the map's and the common events outside of the parallel ones.
    EventInterpreter MainInterpreter;
    InterpreterRun interpreterRun;
};

inline LiveRecord<InterpreterState> liveInterpreterState;
inline InterpreterState& interpreterState() {
    return liveInterpreterState.Get();
}

// An event runs in the main interpreter.
inline bool MainInterpreterBusy() {
    return interpreterState().MainInterpreter.CommandList != nullptr;
}
