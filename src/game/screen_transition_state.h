#pragma once
// The screen transition's record: whether frames are held, the transition's timers, its screen
// images and what the next transition looks like. The picture floor runs and draws transitions;
// the map holds the player and the interpreter waits while a transition waits for its capture.

#include <cstdint>
#include <string>

// The transition record; every reset pass starts it afresh.
struct ScreenTransitionState {
    // While set, frames are updated but not drawn: the last presented picture stays.
    uint8_t ScreenHold = 0;
    // The timers count down by the frame step to -10; the remaining frames, one step ahead, drive
    // the drawing.
    int32_t TransitionTimer = 20;
    int32_t TransitionRemaining = -1;
    // A transition waits for its capture: the frame draws only the transition.
    uint8_t CaptureRequest = 0;
    uint8_t TransitionActive = 0;
    // Screen-sized images: the picture the running transition lets disappear, and the one drawn
    // instead of the map while the map display is off; 0 none.
    int32_t OldScreenImage = 0;
    int32_t FrozenScreenImage = 0;
    // What the next transition looks like: a plain fade (1) or a dissolve through the prepared
    // image (0; 0 none, -1 failed to load), its length in frames, and the image's path for reloads.
    uint8_t PlainFade = 1;
    int32_t TransitionDuration = 20;
    int32_t PreparedTransitionImage = 0;
    std::string TransitionImagePath;
    uint8_t TransitionWaitFlag = 0;
    // The running transition: length in frames (-1 none), kind (non-zero plain fade, 0 dissolve,
    // -1 after the end) and the blend image of a dissolve.
    int32_t TransitionLength = -1;
    int32_t TransitionKind = -1;
    int32_t TransitionBlendImage = -1;
};

// A transition has begun and waits for its capture: the frame draws only the transition, and
// the interpreter waits for it.
inline bool TransitionWaitsForItsCapture(const ScreenTransitionState& transition) {
    return transition.TransitionActive != 0 && transition.CaptureRequest != 0;
}
