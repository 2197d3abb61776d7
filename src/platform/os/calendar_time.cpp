/*
 * Reads the C library clock and splits a time into calendar fields with the reentrant gmtime_r or
 * localtime_r.
 */
#include "platform/os/calendar_time.h"

#include <ctime>

namespace platform {

int64_t CurrentCalendarSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

CalendarTime BreakDownCalendarTime(int64_t seconds, bool utc) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    const bool ok =
        utc ? gmtime_r(&time, &parts) != nullptr : localtime_r(&time, &parts) != nullptr;
    if (!ok) {
        return {};
    }
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted; a negative tm_isdst,
    // meaning unknown, counts as no daylight saving.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,     parts.tm_hour,
            parts.tm_min,         parts.tm_sec,     parts.tm_isdst > 0};
}

} // namespace platform
