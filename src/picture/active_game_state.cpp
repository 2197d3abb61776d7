#include "picture/active_game_state.h"

#include "shell/context.h"

#include <algorithm>

void SetActiveGameStateDefaults() {
    constexpr float kSpeedFactors[3] = {1.0f, 0.5f, 0.25f};
    ActiveGameState& state = ctx().activeGameState;
    state.SpeedIndex = std::clamp(ctx().shell.FrameSkip, 0, 2);
    state.GameSpeedFactor = kSpeedFactors[state.SpeedIndex];
}
