#pragma once
// The application state: the game-state machine, the error text, the frame timings and pacing,
// and the information display and cursor lock that the function keys change.

#include <array>
#include <cstdint>
#include <string>

struct AppState {
    // 1 plays, 0 returns to the title (reset pass), -1 quits.
    int32_t GameState = 0;
    bool SceneRefreshPending = false;
    // The last report shown: message, detail and location joined by "\n".
    std::string ErrorText;

    // The player's cursor lock (0 or 1), and whether the lock is available at all.
    int32_t MouseClipSetting = 1;
    int32_t MouseClipCondition = 0;
    // The information display: 1 in test play, -10 otherwise.
    int32_t InfoDisplayMode = 0;
    // Zeroed by the frame loop before each input sample.
    int32_t InputFrameCounter = 0;
    // Microseconds: update[0] is the start of the current update, replaced by its duration when
    // it ends, then come the durations of the four updates before; drawing[0] is the duration of
    // the last drawing.
    struct FrameTimingLists {
        std::array<int64_t, 5> update{};
        std::array<int64_t, 5> drawing{};
    };
    FrameTimingLists FrameTimings;
    // Waiting time carried from one frame to the next, in ms; never above 0.
    int32_t PacingCarry = 0;
    // Millisecond count at which the current second of play time began.
    int64_t PlayTimeStamp = 0;
    // The scene refresh clears and presents the screen once.
    int32_t ClearScreenAfterRefresh = 0;
    // Why the game went back to the title: 1 after the player's F12.
    int32_t ResetCause = 0;
};
