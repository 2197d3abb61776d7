#include "platform/os/timers.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

namespace {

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
