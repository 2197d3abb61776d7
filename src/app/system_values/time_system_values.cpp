// Play time, frame rates, the game speed, the clock, the command count and the random state.

#include "app/context.h"
#include "app/frame/map_scene.h"
#include "app/system_values/system_value_groups.h"
#include "platform/os/calendar_time.h"
#include "platform/os/timers.h"
#include "shell/random_generator.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

// A long frame can leave the play time behind the clock; a read never shows more than this.
constexpr int64_t kLongestSecondFraction = 1999;
constexpr int32_t kClockUtc = 1;

// Milliseconds since the current second of play time began.
int32_t SecondFraction() {
    const int64_t elapsed = platform::GetMillisecondCount() - ctx().appState.PlayTimeStamp;
    return static_cast<int32_t>(std::min(elapsed, kLongestSecondFraction));
}

// The clock as events see it: moved by the clock offset, as UTC or local time by the clock mode.
platform::CalendarTime EventClock() {
    const RunState& run = ctx().run;
    return platform::BreakDownCalendarTime(platform::CurrentCalendarSeconds() + run.ClockOffset,
                                           run.ClockMode == kClockUtc);
}

bool ReadClock(int32_t n, int32_t& value) {
    if (n == 76) {
        const auto now = platform::BreakDownCalendarTime(platform::CurrentCalendarSeconds(), false);
        value = now.daylightSaving ? 1 : 0;
        return true;
    }
    if (n < 77 || n > 82) {
        return false;
    }
    const platform::CalendarTime clock = EventClock();
    const int fields[] = {clock.year, clock.month,  clock.day,
                          clock.hour, clock.minute, clock.second};
    value = fields[n - 77];
    return true;
}

// The bound state keeps the number as written; the live game runs at its clamped index.
void WriteGameSpeed(ActiveGameState& bound, int32_t value) {
    bound.time.FrameSkipMode = value;
    SetFrameSkip(value);
}

} // namespace

bool ReadTimeSystemValue(const VariableStore& store, int32_t n, int32_t& value) {
    const ActiveGameState& bound = *BoundState(store);
    switch (n) {
    case 29:
        value = bound.time.PlayTimeSeconds;
        return true;
    case 30:
        value = SecondFraction();
        return true;
    case 31:
        value = bound.time.FramesPerSecond;
        return true;
    // The drawing frame rate, which the status line keeps.
    case 32:
        value = bound.StatusCounter;
        return true;
    case 33:
        value = bound.time.FrameSkipMode;
        return true;
    case 75:
        value = ctx().run.ClockMode;
        return true;
    case 83:
        value = ctx().run.ClockOffset;
        return true;
    case 108:
        value = ctx().interpreterRun.CommandCount;
        return true;
    case 110:
        value = static_cast<int32_t>(StepRandom(1, 0));
        return true;
    default:
        return ReadClock(n, value);
    }
}

bool WriteTimeSystemValue(VariableStore& store, int32_t n, int32_t value) {
    ActiveGameState& bound = *BoundState(store);
    switch (n) {
    case 29:
        bound.time.PlayTimeSeconds = value;
        return true;
    // The frame counter replaces it at the next frame.
    case 30:
        bound.time.PlayTimeMilliseconds = value;
        return true;
    case 33:
        WriteGameSpeed(bound, value);
        return true;
    case 75:
        ctx().run.ClockMode = value;
        return true;
    case 83:
        ctx().run.ClockOffset = value;
        return true;
    case 110:
        StepRandom(2, static_cast<uint32_t>(value));
        return true;
    case 31:
    case 32:
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 108:
        return true;
    default:
        return false;
    }
}
