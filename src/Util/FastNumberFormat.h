// The locale-aware number formatter behind every number on screen (gold, prices, damage,
// percents, clocks). It follows the locale table of NumberFormat; set_locale takes a code in
// "en_US" form and picks the row the same way NumberFormat does, silently.
//
// Choices of this formatter:
// - format_large_number: below the first suffix (1,000; 10,000 in the eastern locales) the
//   whole number with group separators ("999", "9,999"). From there the largest fitting
//   suffix, with `decimals` (2 by default) digits cut, not rounded, and trailing zeros
//   dropped: 1234 is "1.23K", 1500 is "1.5K", 1000 is "1K", 999999 is "999.99K". No space
//   before the suffix. Cutting never shows "1000K". Past the last suffix, and for every number
//   from 1,000 in scientific-notation mode, the scientific form "1.23e5" with exactly
//   `decimals` digits cut (below 1,000 scientific mode writes the plain number).
// - Reals are rounded once, halves away from zero, on their exact binary value (2.5 -> "3",
//   1.005, stored just below, -> "1.00").
// - format_float: rounded to `decimals` (2 by default), trailing zeros dropped ("2.5", "3"),
//   no group separators.
// - format_float_with_separators and format_percent: rounded to `decimals` with all of them
//   shown, unless keep_zero_decimals is false and the rounded value is whole. Percents are
//   not grouped; the sign follows the locale (" %" in de_de and fr_fr).
// - format_timestamp: whole seconds cut; "M:SS" below an hour, "H:MM:SS" from an hour on
//   (hours keep counting past a day); negative or non-finite times show "0:00".
// - Negative numbers carry a leading "-"; a value that rounds to zero shows no sign.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Util/LargeNumber.h"

class FastNumberFormat {
public:
    static void set_locale(std::string_view locale);
    // The code last passed to set_locale ("" before the first call, when en_us serves).
    static const std::string& get_locale();
    static void set_use_scientific_notation(bool use);
    static bool get_use_scientific_notation();

    static std::string format_large_number(const LargeNumber& number, int decimals = 2);
    static std::string format_int(std::int64_t value);
    static std::string format_int_with_separators(std::int64_t value);
    static std::string format_float(double value, int decimals = 2);
    static std::string format_float_with_separators(double value, int decimals, bool keep_zero_decimals = true);
    static std::string format_percent(double fraction, int decimals, bool keep_zero_decimals = true);
    static std::string format_timestamp(double seconds);
};
