// The calendar date of a moment given as whole Unix seconds, read in universal time. Pure
// arithmetic on the proleptic Gregorian calendar: no time zone, no C locale, no clock.
#pragma once

#include <cstdint>

class UtcCalendar {
public:
    struct Date {
        std::int64_t year = 1970;
        int month = 1;  // 1..12
        int day = 1;    // 1..31
    };
    // Seconds before 1970 give earlier dates; a second belongs to the day it starts in.
    static Date FromUnixSeconds(std::int64_t seconds);
};
