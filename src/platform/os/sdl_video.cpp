#include "platform/os/sdl_video.h"

#include "platform/os/lost_display.h"

#include <SDL.h>
#include <cstdlib>
#include <initializer_list>
#include <mutex>

namespace platform {

namespace {

std::mutex& SubsystemMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

bool InitSdlSubsystem(uint32_t flags) {
    std::lock_guard lock(SubsystemMutex());
    return SDL_InitSubSystem(flags) == 0;
}

void QuitSdlSubsystem(uint32_t flags) {
    std::lock_guard lock(SubsystemMutex());
    SDL_QuitSubSystem(flags);
}

void ReleaseSdlThreadState() {
    SDL_TLSCleanup();
}

bool EnsureVideoSubsystem() {
    static bool initialised = false;
    if (!initialised) {
        // A failure is retried on the next call: a display may appear later.
        initialised = InitSdlSubsystem(SDL_INIT_VIDEO);
        if (initialised) {
            EndProcessWhenDisplayIsLost();
        }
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

// Sanitised builds only read this. Without a session bus (a headless X server, as tests use),
// libdbus under SDL loses a buffer in its failed attempt to start one; nothing of ours leaks there.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
