#include "platform/sdl_video.h"

#include <SDL.h>

#include <cstdlib>
#include <initializer_list>

namespace platform {

bool EnsureVideoSubsystem() {
    static bool initialised = false;
    if (!initialised) {
        // A failure is retried on the next call: a display may appear later.
        initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    return initialised;
}

bool DisplayNamedInEnvironment() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace platform
