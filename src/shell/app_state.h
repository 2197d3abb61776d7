#pragma once
// The application state: the game-state machine and the values many subsystems touch.

#include <cstdint>
#include <string>

struct AppState {
    // 1 plays, 0 returns to the title (reset pass), -1 quits.
    int32_t GameState = 0;
    bool SceneRefreshPending = false;
    // Commands run in this frame over all contexts; 5,000,000 stops the interpreter.
    int32_t CommandCount = 0;
    // The last report shown: message, detail and location joined by "\n".
    std::string ErrorText;
};
