#pragma once
// Tests that need SDL video run on the X display when there is one (xvfb-run), else on SDL's
// off-screen driver, which needs no display at all.

#include "platform/os/sdl_video.h"

#include <cstdlib>

inline void ChooseVideoDriverForTests() {
    if (!platform::DisplayNamedInEnvironment()) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
}

// Tests that push input events into SDL run on the off-screen driver even under X: a real
// window's own focus and pointer events arrive whenever the X server gets to them, and on a busy
// machine they would overtake the pushed ones.
inline void ChooseOffscreenVideoDriverForTests() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
}
