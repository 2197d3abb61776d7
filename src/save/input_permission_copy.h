#pragma once
// The saved copy of the input permissions in the active game state: 14 bytes of button and walking
// flags in pairs (decide, cancel, sub, down, left, right, up), the 256 key flags, then the mouse
// and pad flags. The save command fills it from the live permissions; loading a game puts it back.

#include "game/active_game_state.h"
#include "shell/input_state.h"

void CopyInputPermissionsToState(const InputState& input, ActiveGameState& state);
void RestoreInputPermissionsFromState(const ActiveGameState& state, InputState& input);
