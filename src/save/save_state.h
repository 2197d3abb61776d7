#pragma once
// The save floor's part of the long-lived state.

#include "save/save_manager.h"
#include "save/save_stream.h"
#include "shell/live_record.h"

struct SaveState {
    SaveManager saveManager;
    // The one save stream of the process.
    SaveStream saveStream;
};

inline LiveRecord<SaveState> liveSaveState;
inline SaveState& saveState() {
    return liveSaveState.Get();
}

inline SaveStream& saveStream() {
    return saveState().saveStream;
}
