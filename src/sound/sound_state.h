#pragma once
// The sound floor's part of the long-lived state.

#include "shell/live_record.h"
#include "sound/sound_manager.h"

struct SoundState {
    SoundManager soundManager;
};

inline LiveRecord<SoundState> liveSoundState;
inline SoundState& soundState() {
    return liveSoundState.Get();
}
