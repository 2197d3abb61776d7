#pragma once
// The wall clock, broken down into calendar fields as local time or UTC.

#include <cstdint>

namespace platform {

struct CalendarTime {
    int year = 0;   // with its century
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..60
    // Daylight-saving time is in effect (local time only; UTC never has it).
    bool daylightSaving = false;
};

// Seconds since 1970-01-01 00:00 UTC.
int64_t CurrentCalendarSeconds();
// The time given in seconds since the epoch. A time the C library cannot break down gives all
// zeros.
CalendarTime BreakDownCalendarTime(int64_t seconds, bool utc);

} // namespace platform
