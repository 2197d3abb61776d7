#pragma once
// The running game's floor part of the long-lived state: the record of the running game and the
// graphic cache, which map, text and picture all read.

#include "game/active_game_state.h"
#include "game/graphic_cache.h"
#include "shell/live_record.h"

struct RunningGame {
    ActiveGameState activeGameState;
    GraphicCache graphicCache;
};

inline LiveRecord<RunningGame> liveRunningGame;
inline RunningGame& runningGame() {
    return liveRunningGame.Get();
}
