// The calendar date and the time of day of a moment given as whole Unix seconds, read in
// universal time. Pure arithmetic on the proleptic Gregorian calendar: no time zone, no C
// locale, no clock.
#pragma once

#include <cstdint>

class UtcCalendar {
public:
    struct Date {
        std::int64_t year = 1970;
        int month = 1;  // 1..12
        int day = 1;    // 1..31
        int hour = 0;   // 0..23
        int minute = 0; // 0..59
        int second = 0; // 0..59
    };
    // The calendar's range: 0001-01-01 00:00:00 to 9999-12-31 23:59:59.
    static constexpr std::int64_t MinUnixSeconds = -62135596800;
    static constexpr std::int64_t MaxUnixSeconds = 253402300799;

    // Seconds before 1970 give earlier dates; a second belongs to the day it starts in.
    static Date FromUnixSeconds(std::int64_t seconds);
    // The date of a stored time (a real number of seconds, as the lasting files keep it); false
    // for a time outside the calendar's range or not a number, which callers treat as unknown.
    static bool FromStoredSeconds(double seconds, Date& out);
};
