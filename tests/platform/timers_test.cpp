/*
 * Tests the monotonic microsecond and millisecond counts and WaitMilliseconds. It also tests the
 * Clock interface through ManualClock, which moves only when told, and SystemClock, which reads
 * and sleeps on the real counts. The last test reads Linux's per-thread timer slack through prctl
 * to check the fine sleep.
 */
#include "platform/os/timers.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <thread>

namespace {

TEST(TimersTest, CountsNeverGoBackwardAndAgree) {
    int64_t previousMicroseconds = platform::GetMicrosecondCount();
    int64_t previousMilliseconds = platform::GetMillisecondCount();
    // Ten thousand back-to-back reads give any backward step a chance to show.
    for (int i = 0; i < 10000; ++i) {
        const int64_t microseconds = platform::GetMicrosecondCount();
        const int64_t milliseconds = platform::GetMillisecondCount();
        ASSERT_GE(microseconds, previousMicroseconds);
        ASSERT_GE(milliseconds, previousMilliseconds);
        // The millisecond count is read after the microsecond count, from the same clock.
        ASSERT_GE(milliseconds, microseconds / 1000);
        previousMicroseconds = microseconds;
        previousMilliseconds = milliseconds;
    }
}

TEST(TimersTest, WaitLastsAtLeastTheAskedTime) {
    for (int milliseconds : {1, 5, 20}) {
        const int64_t start = platform::GetMicrosecondCount();
        platform::WaitMilliseconds(milliseconds);
        // The wait is scaled to microseconds, so a 5 ms wait must take at least 5000 µs.
        EXPECT_GE(platform::GetMicrosecondCount() - start, int64_t{milliseconds} * 1000)
            << milliseconds << " ms";
    }
}

TEST(TimersTest, ZeroAndNegativeWaitsReturnAtOnce) {
    const int64_t start = platform::GetMicrosecondCount();
    platform::WaitMilliseconds(0);
    platform::WaitMilliseconds(-1000);
    // Far below the second that a negative wait taken as unsigned would last.
    EXPECT_LT(platform::GetMicrosecondCount() - start, 500'000);
}

TEST(TimersTest, ManualClockMovesOnlyByAdvanceAndWholeSleeps) {
    // The clock starts at 1,000,000 µs. A 16 ms sleep adds 16,000 µs, zero and negative sleeps add
    // nothing, and Advance takes microseconds.
    platform::ManualClock clock(1'000'000);
    platform::Clock& asClock = clock;
    EXPECT_EQ(asClock.NowMicroseconds(), 1'000'000);
    asClock.SleepMilliseconds(16);
    EXPECT_EQ(asClock.NowMicroseconds(), 1'016'000);
    asClock.SleepMilliseconds(0);
    asClock.SleepMilliseconds(-5);
    EXPECT_EQ(asClock.NowMicroseconds(), 1'016'000);
    clock.Advance(650);
    EXPECT_EQ(asClock.NowMicroseconds(), 1'016'650);
    // NowMilliseconds truncates, so 1,016,650 µs reads as 1016 ms.
    EXPECT_EQ(asClock.NowMilliseconds(), 1016);
}

TEST(TimersTest, SystemClockSleepsOnTheRealCount) {
    platform::SystemClock clock;
    const int64_t start = clock.NowMicroseconds();
    EXPECT_GE(platform::GetMicrosecondCount(), start);
    clock.SleepMilliseconds(3);
    EXPECT_GE(clock.NowMicroseconds() - start, 3000);
}

TEST(TimersTest, TheFineSleepAsksTheKernelForFineWakeUps) {
    // On a thread of its own, since the slack is each thread's.
    std::thread([] {
        // The slack, in nanoseconds, is first raised to 50,000. The check below then passes only
        // if the sleep lowered it to 1000, and it must stay there after the sleep.
        ASSERT_EQ(::prctl(PR_SET_TIMERSLACK, 50'000UL), 0);
        platform::SystemClock clock;
        clock.SleepMicroseconds(100);
        EXPECT_EQ(::prctl(PR_GET_TIMERSLACK), 1000);
    }).join();
}

} // namespace
