#pragma once
// The variables floor's part of the long-lived state: the variable store of the running game.

#include "shell/live_record.h"
#include "variables/variable_store.h"

struct VariablesState {
    VariableStore variableStore;
};

inline LiveRecord<VariablesState> liveVariablesState;
inline VariablesState& variablesState() {
    return liveVariablesState.Get();
}
