#pragma once
// The long-lived objects of the runtime, all in one place: the record of every floor and the
// application's own run state. Each floor reaches only its own record, through its accessor
// (shellState(), gameData(), ...); the application and the tests reach the whole through ctx().
// A test calls ResetContext() to start from a fresh set instead of resetting globals one by one.

#include "app/run_state.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "map/map_state.h"
#include "picture/picture_state.h"
#include "save/save_state.h"
#include "shell/shell_state.h"
#include "sound/sound_state.h"
#include "text/text_state.h"
#include "variables/variables_state.h"

struct Context : ShellState,
                 GameData,
                 VariablesState,
                 InterpreterState,
                 RunningGame,
                 MapState,
                 TextState,
                 PictureState,
                 SoundState,
                 SaveState {
    // Start-up, the game-state loop and the frame loop.
    RunState run;
};

// The live context; created on first use.
inline Context* liveContext = nullptr;
Context& CreateContext();
inline Context& ctx() {
    return liveContext != nullptr ? *liveContext : CreateContext();
}
void ResetContext();
