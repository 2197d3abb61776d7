/*
 * Keeps one process-wide close flag that the signal handlers, the window system's quit event and
 * RequestClose set, and that IsCloseRequested reads. Loads and stores are relaxed because the flag
 * carries no other data with it.
 */
#include "platform/close_request.h"

#include <SDL.h>
#include <atomic>
#include <csignal>

namespace platform {

namespace {

// A signal handler may only touch a lock-free atomic.
std::atomic<bool> closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnCloseSignal(int) {
    closeRequested.store(true, std::memory_order_relaxed);
}

} // namespace

void InstallCloseSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that a signal interrupts, so they do not fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

bool IsCloseRequested() {
    return closeRequested.load(std::memory_order_relaxed);
}

void RequestClose() {
    closeRequested.store(true, std::memory_order_relaxed);
}

void ClearCloseRequest() {
    closeRequested.store(false, std::memory_order_relaxed);
}

void PollQuitEvent() {
    // Before video is initialised there is no event queue to pump.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_PumpEvents();
    // SDL_HasEvent leaves the quit event queued, so the window system's own handling still sees
    // it.
    if (SDL_HasEvent(SDL_QUIT) == SDL_TRUE) {
        RequestClose();
    }
}

} // namespace platform
