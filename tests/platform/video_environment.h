#pragma once
// Tests that need SDL video run on the X display when there is one (xvfb-run), else on SDL's
// off-screen driver, which needs no display at all.

#include "platform/sdl_video.h"

#include <cstdlib>

inline void ChooseVideoDriverForTests() {
    if (!platform::DisplayNamedInEnvironment()) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
}
