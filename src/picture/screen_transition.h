#pragma once
// Screen transitions: a copy of the last drawn screen disappears over the frames drawn after it,
// as a plain fade or as a dissolve through a grey-level transition image from the System
// database. The record lives on the running game's floor, since the map and the interpreter
// wait for it too; the operations receive the renderer they draw with. Main thread only.

#include "game/screen_transition_state.h"

#include <cstdint>

namespace platform {
class Renderer;
}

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
