#pragma once
// The save floor's part of the long-lived state.

#include "save/save_manager.h"
#include "shell/live_record.h"

struct SaveState {
    SaveManager saveManager;
};

inline LiveRecord<SaveState> liveSaveState;
inline SaveState& saveState() {
    return liveSaveState.Get();
}
