#include "platform/os/timers.h"

#include <chrono>
#include <ctime>
#include <sys/prctl.h>
#include <thread>

namespace platform {

namespace {

// The kernel may wake a sleeping thread up to its timer slack late, 50 us unless asked otherwise.
// A thread that sleeps finely asks for 1 us once; where that is refused, its wake-ups stay coarser
// and the caller's spin makes up the difference.
void AskFineWakeUps() {
    static thread_local const bool asked = ::prctl(PR_SET_TIMERSLACK, 1000UL) == 0;
    static_cast<void>(asked);
}

std::chrono::steady_clock::time_point Origin() {
    static const auto origin = std::chrono::steady_clock::now();
    return origin;
}

} // namespace

int64_t GetMicrosecondCount() {
    const auto origin = Origin();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 origin)
        .count();
}

int64_t SystemMonotonicMicroseconds() {
    // steady_clock is CLOCK_MONOTONIC on Linux.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t ProcessCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t GetMillisecondCount() {
    return GetMicrosecondCount() / 1000;
}

void WaitMilliseconds(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

int64_t SystemClock::NowMicroseconds() {
    return GetMicrosecondCount();
}

void SystemClock::SleepMilliseconds(int milliseconds) {
    WaitMilliseconds(milliseconds);
}

void SystemClock::SleepMicroseconds(int64_t microseconds) {
    AskFineWakeUps();
    if (microseconds > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
}

void ManualClock::SleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) {
        now_ += int64_t{milliseconds} * 1000;
    }
}

} // namespace platform
