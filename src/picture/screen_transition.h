#pragma once
// Screen transitions: a copy of the last drawn screen disappears over the frames drawn after it,
// as a plain fade or as a dissolve through a grey-level transition image from the System
// database. The state is the picture floor's transition record; the operations receive the
// renderer they draw with. Main thread only.

#include <cstdint>
#include <string>

namespace platform {
class Renderer;
}

// The transition record; every reset pass starts it afresh.
struct ScreenTransitionState {
    // While set, frames are updated but not drawn: the last presented picture stays.
    uint8_t ScreenHold = 0;
    // A message or choice window is open: transitions then start without a capture.
    uint8_t WindowBusy = 0;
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

// (Re)makes OldScreenImage and FrozenScreenImage: blank images of the screen size rounded down to
// whole window-scale steps. A running transition goes on.
void MakeTransitionScreens(ScreenTransitionState& transition, platform::Renderer& renderer);

// Chooses what the next transitions look like. id 0 or more: a dissolve through the image named
// by item 0 of System database type 11 entry id; -2: the last chosen image loaded again (after a
// device reset), nothing else changes; any other negative id: plain fades. Never deletes the image
// a running dissolve uses. Without a renderer (no window) the choice is recorded, no image loaded.
void SetTransitionImage(ScreenTransitionState& transition, platform::Renderer* renderer, int32_t id,
                        int32_t duration, bool waitFlag);

// Begins a transition with the setting made last, after the caller copied the drawn screen into
// OldScreenImage. Without a renderer no image is deleted.
void StartScreenTransition(ScreenTransitionState& transition, platform::Renderer* renderer);

// Copies the current draw target's screen area into OldScreenImage.
void CaptureTransitionScreen(const ScreenTransitionState& transition, platform::Renderer& renderer);

// Each drawn frame: the old screen over the frame at the opacity TransitionRemaining × 255 ÷
// TransitionLength (plain fade) or dissolved at border 255 minus that; when the run is over, a
// waiting capture request captures the screen and runs it once more, else the transition ends.
// The blend mode is left as the draw set it.
void DrawScreenTransition(ScreenTransitionState& transition, platform::Renderer& renderer);
