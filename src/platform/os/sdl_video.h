#pragma once
// SDL's video subsystem for the users that need it before or without the main window.

#include <cstdint>

namespace platform {

// SDL_InitSubSystem and SDL_QuitSubSystem under one lock: SDL counts its subsystems' users without
// one, and start-up opens the audio device on a thread of its own while the main thread sets up
// the window.
bool InitSdlSubsystem(uint32_t flags);
void QuitSdlSubsystem(uint32_t flags);

// Frees what SDL keeps for the calling thread (its error text among it). A thread that SDL did
// not start calls it before it ends, or SDL's share of it is lost.
void ReleaseSdlThreadState();

// Initialises SDL's video subsystem once for the rest of the process (clipboard, displays and
// message boxes need it; the clipboard's contents would be lost if it were shut down again).
// False when it cannot be initialised, for instance without a display. From then on a lost X
// display ends the process. Main thread only.
bool EnsureVideoSubsystem();

// True when an X11 or Wayland display is named in the environment.
bool DisplayNamedInEnvironment();

} // namespace platform
