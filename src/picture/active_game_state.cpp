/*
 * Sets the live game speed from the FrameSkip setting, clamped to 0..2, and the speed factor from
 * that index.
 */
#include "picture/active_game_state.h"

#include "picture/picture_state.h"
#include "shell/shell_state.h"

#include <algorithm>

void SetActiveGameStateDefaults() {
    constexpr float kSpeedFactors[3] = {1.0f, 0.5f, 0.25f};
    ActiveGameState& state = pictureState().activeGameState;
    // A FrameSkip of 5 clamps to index 2, which gives factor 0.25.
    state.SpeedIndex = std::clamp(shellState().shell.FrameSkip, 0, 2);
    state.GameSpeedFactor = kSpeedFactors[state.SpeedIndex];
}
