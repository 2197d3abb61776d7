/*
 * Decides how long each map-scene frame waits and whether it is drawn. PaceFrame adds the
 * game-speed factor to the draw accumulator and picks a branch by the last second's frame rate.
 * The precise branch sleeps and then spins, while CatchUp evens frames over three and skips
 * drawing when late. Both branches measure from the start that BeginFrame recorded, so BeginFrame
 * must run at each frame's start. SetFrameTargets must run before the first frame. The shared
 * pacingCarry lets a catch-up wait shorten the next precise sleep.
 */
#include "app/frame/frame_pacing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrameMs = 16.6;
// The end of the precise wait is slept to within this much; the rest is spun, so that a late
// wake-up does not lengthen the frame. The fine sleep wakes within about 40 us even in a virtual
// machine, and each turn of the spin costs a pass over the window's messages.
constexpr int64_t kSpinMicroseconds = 100;

void PushRecentFrame(FramePacing& pacing, int32_t elapsedMs) {
    pacing.RecentFrameMs[2] = pacing.RecentFrameMs[1];
    pacing.RecentFrameMs[1] = pacing.RecentFrameMs[0];
    pacing.RecentFrameMs[0] = elapsedMs;
}

int32_t MillisecondsSinceFrameStart(const FramePacing& pacing, int64_t nowMs) {
    return static_cast<int32_t>(nowMs - pacing.FrameStartMs);
}

bool AccumulatorAllowsDrawing(const FramePacing& pacing) {
    return pacing.DrawAccumulator >= 1.0f;
}

void PacePrecisely(FramePacing& pacing, int32_t& pacingCarry, platform::Clock& clock,
                   const std::function<bool()>& processMessages) {
    const int32_t elapsed = MillisecondsSinceFrameStart(pacing, clock.NowMilliseconds());
    PushRecentFrame(pacing, elapsed);
    // Elapsed 5 ms with no carry sleeps 11 ms. A carry of -3, left by a catch-up wait, sleeps only
    // 8.
    const int32_t sleep = std::max(0, pacingCarry + 16 - elapsed);
    if (sleep > 0) {
        clock.SleepMilliseconds(sleep);
    }
    while (true) {
        // At 16200 µs since the start, 450 µs are left: it sleeps 350 µs and spins the rest.
        const int64_t left =
            PreciseFrameMicroseconds - (clock.NowMicroseconds() - pacing.FrameStartUs);
        if (left < 0 || processMessages()) {
            break;
        }
        if (left > kSpinMicroseconds) {
            clock.SleepMicroseconds(left - kSpinMicroseconds);
        }
    }
    pacingCarry = 0;
    pacing.DrawThisFrame = AccumulatorAllowsDrawing(pacing);
}

void CatchUp(FramePacing& pacing, PacingLocals& locals, int32_t& pacingCarry,
             platform::Clock& clock) {
    const int64_t now = clock.NowMilliseconds();
    // Starting at 1000 ms with a 17 ms target, a check at 1020 ms is 3 ms behind.
    const int32_t behind = static_cast<int32_t>(now - pacing.FrameTargetMs - pacing.FrameStartMs);
    locals.PacingLateness += std::max(0, behind);
    if (!pacing.FlipPending) {
        // Nothing was drawn: only this frame's own lateness counts, early or late.
        locals.PacingLateness = behind;
    }
    PushRecentFrame(pacing, MillisecondsSinceFrameStart(pacing, now));

    if (locals.PacingLateness <= 0) {
        if (pacing.FlipPending) {
            // A three-frame target of 50 with recent frames of 17 + 16 + 14 = 47 waits 3 ms. The
            // wait counts toward the newest frame's length and the carry.
            const int32_t recent =
                pacing.RecentFrameMs[0] + pacing.RecentFrameMs[1] + pacing.RecentFrameMs[2];
            const int32_t wait = std::max(0, pacing.ThreeFrameMs - recent);
            if (wait > 0) {
                clock.SleepMilliseconds(wait);
            }
            pacing.RecentFrameMs[0] += wait;
            pacingCarry -= wait;
        }
        locals.LateFrameCount = 0;
        pacing.DrawThisFrame = AccumulatorAllowsDrawing(pacing);
        return;
    }
    // Late: skip drawing, but draw every second late frame so the screen keeps moving.
    ++locals.LateFrameCount;
    pacing.DrawThisFrame = false;
    // Only every second consecutive late frame may draw, and that draw clears the accumulated
    // lateness.
    if (locals.LateFrameCount > 1) {
        pacing.DrawThisFrame = AccumulatorAllowsDrawing(pacing);
        locals.LateFrameCount = 0;
        locals.PacingLateness = 0;
    }
}

} // namespace

FrameTargets FrameTargetsFor(int32_t frameStep) {
    FrameTargets targets;
    // frameStep 1 gives 17 and 50; frameStep 2 gives floor(33.7) = 33 and floor(100.1) = 100.
    targets.normalMs = static_cast<int32_t>(std::floor(frameStep * kFrameMs + 0.5));
    targets.threeFramesMs = static_cast<int32_t>(std::floor(frameStep * kFrameMs * 3 + 0.5));
    return targets;
}

void SetFrameTargets(FramePacing& pacing, PacingLocals& locals, int32_t frameStep) {
    const FrameTargets targets = FrameTargetsFor(frameStep);
    pacing.NormalFrameMs = targets.normalMs;
    pacing.FrameTargetMs = targets.normalMs;
    pacing.ThreeFrameMs = targets.threeFramesMs;
    // The first three-frame sum is then 3 × normal, for example 51 against 50, so no wait comes at
    // the start.
    pacing.RecentFrameMs.fill(targets.normalMs);
    locals = PacingLocals();
}

void PaceFrame(FramePacing& pacing, PacingLocals& locals, int32_t framesPerSecond,
               float gameSpeedFactor, int32_t& pacingCarry, platform::Clock& clock,
               const std::function<bool()>& processMessages) {
    // Cleared first, so each branch alone decides whether this frame draws.
    pacing.DrawThisFrame = false;
    pacing.DrawAccumulator += gameSpeedFactor;
    if (framesPerSecond >= PrecisePacingFramesPerSecond) {
        PacePrecisely(pacing, pacingCarry, clock, processMessages);
    } else {
        CatchUp(pacing, locals, pacingCarry, clock);
    }
}

void BeginFrame(FramePacing& pacing, platform::Clock& clock) {
    const int64_t nowUs = clock.NowMicroseconds();
    // Both values come from one clock reading, so the millisecond and microseconds measurements
    // share one start.
    pacing.FrameStartMs = nowUs / 1000;
    pacing.FrameStartUs = nowUs;
}
