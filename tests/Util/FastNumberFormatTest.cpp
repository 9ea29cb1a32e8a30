// The formatter's display forms per locale: short forms with suffixes (western by 1,000,
// eastern by 10,000), scientific mode, reals, percents and clock times.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Util/FastNumberFormat.h"

namespace {

// The locale and the notation mode are static and shared by all tests of the program. TearDown
// puts both back, so a test may change them freely without depending on the order in which tests
// run.
class FastNumberFormatTest : public ::testing::Test {
protected:
    void TearDown() override {
        FastNumberFormat::set_locale("en_US");
        FastNumberFormat::set_use_scientific_notation(false);
    }
};

LargeNumber N(std::string_view text) { return LargeNumber::from_string(text); }
// Builds the digits as text because the table goes far beyond 64 bits: Pow10(3) is "1000", while
// Pow10(72) has 73 digits.
std::string Pow10(int exponent) { return "1" + std::string(static_cast<std::size_t>(exponent), '0'); }

// Short forms cut digits off and never round up: 999999 is 999.999 thousand and shows as 999.99K,
// not 1000K. Trailing zeros are dropped, so 1005000 becomes 1.00 and then 1M. Past a locale's last
// suffix the text turns scientific and keeps its zeros: English still has a suffix at 10^48 but
// writes 10^51 as 1.00e51, while German has one at 10^54.
TEST_F(FastNumberFormatTest, ShortFormOfLargeNumbers) {
    struct Case {
        const char* locale;
        std::string value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"en_US", "0", 2, "0"},
        {"en_US", "999", 2, "999"},
        {"en_US", "-999", 2, "-999"},
        {"en_US", "1000", 2, "1K"},
        {"en_US", "1234", 2, "1.23K"},
        {"en_US", "1500", 2, "1.5K"},
        {"en_US", "999999", 2, "999.99K"},
        {"en_US", "1234567", 2, "1.23M"},
        {"en_US", "1234567", 3, "1.234M"},
        {"en_US", "1999", 0, "1K"},
        {"en_US", "-1234", 2, "-1.23K"},
        {"en_US", "1005000", 2, "1M"},
        {"en_US", Pow10(48), 2, "1Qid"},
        {"en_US", Pow10(51), 2, "1.00e51"},
        {"fr_FR", "1234", 2, "1,23k"},
        {"de_DE", "1500", 2, "1,5Tsd."},
        {"de_DE", Pow10(54), 2, "1Qid"},
        {"es_ES", "2500000000", 1, "2,5MM"},
        {"ja_JP", "9999", 2, "9,999"},
        {"ja_JP", "12345", 2, "1.23万"},
        {"ja_JP", "100000000", 2, "1億"},
        {"zh_CN", "123456789", 2, "1.23亿"},
        {"ko_KR", Pow10(68), 2, "1무량대수"},
        {"ko_KR", Pow10(72), 1, "1.0e72"},
        {"ru_RU", "1000", 2, "1тыс."},
    };
    for (const auto& c : cases) {
        // The locale must be set before formatting, as it chooses the suffixes, the size of the
        // steps and the decimal sign.
        FastNumberFormat::set_locale(c.locale);
        EXPECT_EQ(FastNumberFormat::format_large_number(N(c.value), c.decimals), c.expected) << c.locale << " " << c.value;
    }
}

// Numbers below 1,000 stay plain even in this mode. The mantissa is cut, not rounded: -98765 is
// -9.8765e4 and shows as -9.87e4. Missing decimals are filled with zeros.
TEST_F(FastNumberFormatTest, ScientificMode) {
    FastNumberFormat::set_use_scientific_notation(true);
    EXPECT_EQ(FastNumberFormat::format_large_number(N("999")), "999");
    EXPECT_EQ(FastNumberFormat::format_large_number(N("1234")), "1.23e3");
    EXPECT_EQ(FastNumberFormat::format_large_number(N("-98765")), "-9.87e4");
    EXPECT_EQ(FastNumberFormat::format_large_number(N(Pow10(30)), 6), "1.000000e30");
    // The display form is the number's own scientific text.
    for (const char* text : {"1000", "-123456789", "99999999999999999999999999999"})
        for (const int decimals : {0, 1, 3, 40})
            EXPECT_EQ(FastNumberFormat::format_large_number(N(text), decimals), N(text).to_scientific_notation(decimals));
    FastNumberFormat::set_locale("de_DE");
    EXPECT_EQ(FastNumberFormat::format_large_number(N("1234")), "1,23e3");
}

TEST_F(FastNumberFormatTest, Integers) {
    EXPECT_EQ(FastNumberFormat::format_int(-1234567), "-1234567");
    EXPECT_EQ(FastNumberFormat::format_int_with_separators(-1234567), "-1,234,567");
    EXPECT_EQ(FastNumberFormat::format_int_with_separators(123), "123");
    // The lowest 64-bit value has no positive counterpart in its own type, so the formatter cannot
    // simply negate it and group the digits.
    EXPECT_EQ(FastNumberFormat::format_int_with_separators(std::numeric_limits<std::int64_t>::min()),
              "-9,223,372,036,854,775,808");
    FastNumberFormat::set_locale("pl_PL");
    EXPECT_EQ(FastNumberFormat::format_int_with_separators(1234567), "1 234 567");
}

// Reals are rounded, unlike the short forms, with exact halves going away from zero: 2.5 gives 3
// and -2.5 gives -3. What counts is the stored binary value: 0.125 is an exact half and gives
// 0.13, but 2.675 and 1.005 are stored slightly below the half and give 2.67 and 1. A result of
// zero loses its minus sign.
TEST_F(FastNumberFormatTest, Reals) {
    const std::tuple<double, int, const char*> floats[] = {
        {2.5, 2, "2.5"}, {3.0, 2, "3"}, {2.675, 2, "2.67"}, {-0.001, 2, "0"}, {1234.5678, 2, "1234.57"},
        {0.125, 1, "0.1"}, {-7.25, 1, "-7.3"}, {99.999, 2, "100"}, {2.5, 0, "3"}, {-2.5, 0, "-3"},
        {1.005, 2, "1"}, {0.125, 2, "0.13"}, {1e20, 1, "100000000000000000000"},
    };
    for (const auto& [value, decimals, expected] : floats) EXPECT_EQ(FastNumberFormat::format_float(value, decimals), expected) << value;
    // With false as the last argument only a whole number loses its decimals: 1234.0 becomes
    // 1,234, but 1234.5 keeps both places as 1,234.50.
    EXPECT_EQ(FastNumberFormat::format_float_with_separators(1234.5, 2, false), "1,234.50");
    EXPECT_EQ(FastNumberFormat::format_float_with_separators(1234.0, 2, false), "1,234");
    EXPECT_EQ(FastNumberFormat::format_float_with_separators(1234.0, 2, true), "1,234.00");
    EXPECT_EQ(FastNumberFormat::format_float_with_separators(1234.4, 0), "1,234");
    EXPECT_EQ(FastNumberFormat::format_float_with_separators(12.5, 0), "13");
    // Rounding carries into a new digit, so the separators have to be placed after rounding.
    EXPECT_EQ(FastNumberFormat::format_float_with_separators(-999.996, 2), "-1,000.00");
    // Percents take a fraction: 0.5 means 50%.
    EXPECT_EQ(FastNumberFormat::format_percent(0.5, 0), "50%");
    EXPECT_EQ(FastNumberFormat::format_percent(0.123, 2, false), "12.30%");
    EXPECT_EQ(FastNumberFormat::format_percent(1.0, 2, false), "100%");
    // A bare language code is enough to get the German signs, including the gap before the percent
    // sign.
    FastNumberFormat::set_locale("de");
    EXPECT_EQ(FastNumberFormat::format_float_with_separators(1234.5, 2), "1.234,50");
    EXPECT_EQ(FastNumberFormat::format_percent(0.5, 1), "50,0 %");
    FastNumberFormat::set_locale("fr_CA"); // no row: English forms, and fr_ca has no spaced sign
    EXPECT_EQ(FastNumberFormat::format_percent(0.5, 0), "50%");
    EXPECT_EQ(FastNumberFormat::format_float(2.5), "2.5");
}

// Seconds are cut, so 59.9 is still 0:59. Hours are not turned into days: 90061 = 25 * 3600 + 60 +
// 1 gives 25:01:01. Negative and NaN times show as 0:00; NaN needs its own check, because
// converting it to an integer is undefined in C++.
TEST_F(FastNumberFormatTest, ClockTimes) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0:00"},       {59.9, "0:59"},        {60.0, "1:00"},         {3599.0, "59:59"},
        {3600.0, "1:00:00"}, {90061.0, "25:01:01"}, {-5.0, "0:00"},         {std::nan(""), "0:00"},
    };
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(FastNumberFormat::format_timestamp(seconds), expected) << seconds;
}

} // namespace
