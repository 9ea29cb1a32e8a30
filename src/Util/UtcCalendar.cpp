#include "Util/UtcCalendar.h"

#include <cmath>

UtcCalendar::Date UtcCalendar::FromUnixSeconds(std::int64_t seconds) {
    constexpr std::int64_t SecondsPerDay = 86400;
    std::int64_t days = seconds / SecondsPerDay;
    std::int64_t ofDay = seconds % SecondsPerDay;
    if (ofDay < 0) {  // floor, so the last second of 1969 is Dec 31 at 23:59:59
        --days;
        ofDay += SecondsPerDay;
    }
    // Days since 1970-01-01 to a civil date, counting in 400-year eras that start on March 1st
    // so that the leap day falls at the end of each year.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
    Date date;
    date.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    date.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    date.hour = static_cast<int>(ofDay / 3600);
    date.minute = static_cast<int>(ofDay / 60 % 60);
    date.second = static_cast<int>(ofDay % 60);
    return date;
}

bool UtcCalendar::FromStoredSeconds(double seconds, Date& out) {
    // compared as reals first: casting a huge or NaN real to an integer is undefined
    if (!(seconds >= double(MinUnixSeconds) && seconds <= double(MaxUnixSeconds))) return false;
    out = FromUnixSeconds(static_cast<std::int64_t>(std::floor(seconds)));
    return true;
}
