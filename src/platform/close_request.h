#pragma once
// A request to close the game that may arrive while a frame runs: a termination signal (SIGTERM,
// SIGINT, SIGHUP) or a quit event queued by the window system. The run loop checks it at every
// command, so a frame stuck in a long loop still ends.

namespace platform {

// Installs the signal handlers; they only set the request. Call before the window system starts,
// which then leaves them in place.
void InstallCloseSignalHandlers();

// True once a close was requested. Cheap enough for every command.
bool IsCloseRequested();
void RequestClose();
// Forgets the request, for tests.
void ClearCloseRequest();

// Looks, without taking it, for a quit event that the window system has queued meanwhile and
// records it as a request. Costs a round to the window system: call it now and then, not at every
// command.
void PollQuitEvent();

} // namespace platform
