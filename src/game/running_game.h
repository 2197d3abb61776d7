#pragma once
// The running game's floor part of the long-lived state: the record of the running game, the
// graphic cache, the screen transition and whether a message window is up, which map, text and
// picture all read.

#include "game/active_game_state.h"
#include "game/graphic_cache.h"
#include "game/screen_transition_state.h"
#include "shell/live_record.h"

struct RunningGame {
    ActiveGameState activeGameState;
    GraphicCache graphicCache;
    ScreenTransitionState screenTransition;
    // Set by the text floor while the message or the choice window is on screen: the player then
    // takes no input, a transfer goes without its transition, preparing a transition waits and a
    // transition begins without capturing the window. Every reset pass clears it with the windows.
    uint8_t WindowBusy = 0;
};

inline LiveRecord<RunningGame> liveRunningGame;
inline RunningGame& runningGame() {
    return liveRunningGame.Get();
}
