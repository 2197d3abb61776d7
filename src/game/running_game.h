#pragma once
// The running game's floor part of the long-lived state: the record of the running game, the
// graphic cache and the screen transition, which map, text and picture all read.

#include "game/active_game_state.h"
#include "game/graphic_cache.h"
#include "game/screen_transition_state.h"
#include "shell/live_record.h"

struct RunningGame {
    ActiveGameState activeGameState;
    GraphicCache graphicCache;
    ScreenTransitionState screenTransition;
};

inline LiveRecord<RunningGame> liveRunningGame;
inline RunningGame& runningGame() {
    return liveRunningGame.Get();
}
