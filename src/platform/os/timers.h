#pragma once
// Monotonic time since the timers were first read, and waits.

#include <algorithm>
#include <cstdint>

namespace platform {

int64_t GetMillisecondCount();
int64_t GetMicrosecondCount();
// The system's monotonic clock, which every process on the machine shares: for measuring across
// processes.
int64_t SystemMonotonicMicroseconds();
// The processor time that this process has used so far, on all its threads.
int64_t ProcessCpuMicroseconds();
// Returns after at least the given time; 0 or less returns at once. Processes no window messages.
void WaitMilliseconds(int milliseconds);

// Time as frame pacing sees it, so that pacing can be tested on a clock that tests drive.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMicroseconds() = 0;
    virtual void SleepMilliseconds(int milliseconds) = 0;
    // A finer sleep, for the last part of a wait. A clock that cannot sleep that finely returns
    // at once, and the caller's loop waits by its turns instead.
    virtual void SleepMicroseconds(int64_t /*microseconds*/) {}
    int64_t NowMilliseconds() { return NowMicroseconds() / 1000; }
};

// The real time of the functions above.
class SystemClock final : public Clock {
public:
    int64_t NowMicroseconds() override;
    void SleepMilliseconds(int milliseconds) override;
    void SleepMicroseconds(int64_t microseconds) override;
};

// Time that moves only when told: by Advance, or by the whole length of each sleep.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t startMicroseconds = 0) : now_(startMicroseconds) {}
    int64_t NowMicroseconds() override { return now_; }
    void SleepMilliseconds(int milliseconds) override;
    void SleepMicroseconds(int64_t microseconds) override {
        now_ += std::max<int64_t>(microseconds, 0);
    }
    void Advance(int64_t microseconds) { now_ += microseconds; }

private:
    int64_t now_;
};

} // namespace platform
