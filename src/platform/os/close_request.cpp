/*
 * Implements the close request declared in the header. The signal handlers, RequestClose and
 * PollQuitEvent all set the one atomic flag, and ClearCloseRequest resets it.
 */
#include "platform/os/close_request.h"

#include <SDL.h>
#include <atomic>
#include <csignal>

namespace platform {

namespace {

// A signal handler may only touch a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free);

void OnCloseSignal(int) {
    // Relaxed order is enough, because the flag carries no other data along with it.
    closeRequestFlag.store(true, std::memory_order_relaxed);
}

} // namespace

void InstallCloseSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals go on instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

void RequestClose() {
    closeRequestFlag.store(true, std::memory_order_relaxed);
}

void ClearCloseRequest() {
    closeRequestFlag.store(false, std::memory_order_relaxed);
}

void PollQuitEvent() {
    // Without SDL video there is no event queue to pump.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT) == SDL_TRUE) {
        RequestClose();
    }
}

} // namespace platform
