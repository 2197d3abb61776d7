#pragma once
// A request to close the game that may arrive while a frame runs: a termination signal (SIGTERM,
// SIGINT, SIGHUP) or a quit event queued by the window system. The run loop checks it between
// commands (a stretch of compiled commands every 256), so a frame stuck in a long loop still ends.

#include <atomic>

namespace platform {

// Set by the signal handlers and RequestClose; read it through IsCloseRequested.
inline std::atomic<bool> closeRequestFlag{false};

// Installs the signal handlers; they only set the request. Call before the window system starts,
// which then leaves them in place.
void InstallCloseSignalHandlers();

// True once a close was requested. Cheap enough for every command.
inline bool IsCloseRequested() {
    return closeRequestFlag.load(std::memory_order_relaxed);
}
void RequestClose();
// Forgets the request, for tests.
void ClearCloseRequest();

// Looks, without taking it, for a quit event that the window system has queued meanwhile and
// records it as a request. Costs a round to the window system: call it now and then, not at every
// command.
void PollQuitEvent();

} // namespace platform
