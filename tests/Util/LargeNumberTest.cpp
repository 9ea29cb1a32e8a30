// LargeNumber against the game's own figures: truncation toward zero, exact real factors,
// powers, text in and out, in-place forms agreeing with value forms, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "Global/LogCapture.h"
#include "Util/LargeNumber.h"

namespace {

// Parses base-ten text and marks the calling test as failed if the parser refuses it. The check is
// an EXPECT, so the test runs on with whatever from_string returned.
LargeNumber N(std::string_view text) {
    bool ok = false;
    LargeNumber n = LargeNumber::from_string(text, &ok);
    EXPECT_TRUE(ok) << text;
    return n;
}

// Gives the text of 10^count - 1, the number where one more unit carries through every digit.
std::string Nines(int count) { return std::string(static_cast<std::size_t>(count), '9'); }

// A factor counts as the exact binary value of the double, and the product is then cut toward
// zero. The double 0.1 lies slightly above a tenth, so 100 x 0.1 is a hair over 10 and gives 10.
TEST(LargeNumberTest, MultiplyByRealUsesItsExactValueAndTruncates) {
    struct Case {
        const char* value;
        double factor;
        const char* expected;
    };
    // The 40-digit row times 1.618 tells the exact binary factor from the decimal one: 1.618 taken
    // as a decimal would give 5083096913508285459..., which parts from the expected
    // 5083096913508285789... at the 17th digit. The negative rows tell cutting from flooring: -5 x
    // 0.33 is about -1.65 and gives -1, not -2.
    const Case cases[] = {
        {"100", 1.1, "110"},
        {"100", 0.1, "10"},
        {"100", 0.0, "0"},
        {"100", 1.0, "100"},
        {"5", 0.33, "1"},
        {"1", 0.01, "0"},
        {"123456789012345678901234567890", 0.5, "61728394506172839450617283945"},
        {"999999999999999999999999999999", 2.0, "1999999999999999999999999999998"},
        {"3141592653589793238462643383279502884197", 1.618, "5083096913508285789087343206161086977471"},
        {"9007199254740992", 0.5, "4503599627370496"},
        {"1", 1.152921504606847e+18, "1152921504606846976"},
        {"7", 0.2, "1"},
        {"123456789012345678901234567890", 1.25, "154320986265432098626543209862"},
        {"-5", 0.33, "-1"},
        {"-7", 0.5, "-3"},
    };
    for (const auto& c : cases) {
        const LargeNumber value = N(c.value);
        EXPECT_EQ(value.multiply_percent(c.factor).to_string(), c.expected) << c.value << " x " << c.factor;
        EXPECT_EQ(value.to_string(), c.value) << "operand changed";
        // Interpolating from zero is the same product, so both calls must share one rounding rule.
        EXPECT_EQ(value.interpolate_from_zero(c.factor).to_string(), c.expected);
    }
}

// 12345 / 67 is 184.25. With one negative operand the quotient is -184, where flooring would give
// -185; with two it is 184 again.
TEST(LargeNumberTest, ProductsAndQuotientsTruncateTowardZero) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {"12345", '*', "67890", "838102050"},
        {"12345", '/', "67", "184"},
        {"12345", '*', "-67890", "-838102050"},
        {"-12345", '*', "-67890", "838102050"},
        {"12345", '/', "-67", "-184"},
        {"-12345", '/', "67", "-184"},
        {"-12345", '/', "-67", "184"},
        {"123456789", '*', "987654321", "121932631112635269"},
        {"121932631112635269", '/', "987654321", "123456789"},
        {"42", '/', "100", "0"},
        {"-42", '/', "100", "0"},
        {"-3", '/', "2", "-1"},
        {"0", '/', "-42", "0"},
        {"-42", '/', "-42", "1"},
        {"10000", '*', "10000", "100000000"},
    };
    for (const auto& c : cases) {
        const LargeNumber a = N(c.a), b = N(c.b);
        // The in-place form works on its own copy, so that a can still be compared with its
        // original text after both forms have run.
        LargeNumber inPlace = a.duplicate();
        LargeNumber value;
        if (c.op == '*') {
            value = a.multiply(b);
            inPlace.mutable_multiply(b);
        } else {
            value = a.divide(b);
            inPlace.mutable_divide(b);
        }
        EXPECT_EQ(value.to_string(), c.expected) << c.a << c.op << c.b;
        EXPECT_TRUE(inPlace.is_equal_to(value)) << c.a << c.op << c.b;
        EXPECT_EQ(a.to_string(), c.a);
    }
    const LargeNumber hundredNines = N(Nines(100));
    EXPECT_TRUE(hundredNines.multiply(LargeNumber::zero()).is_zero());
    EXPECT_EQ(hundredNines.divide(LargeNumber::one()).to_string(), Nines(100));
    EXPECT_EQ(N("12345").divide_int(-67).to_string(), "-184");
    // The remainder takes the sign of the dividend, to match the truncated quotient: -7 / 2 is -3,
    // and -7 - (2 x -3) is -1.
    EXPECT_EQ(N("-7").remainder(N("2")).to_string(), "-1");
    EXPECT_EQ(N("1000").divide_float(0.1).to_string(), "9999"); // 0.1 is slightly above a tenth
    // 10 / -4 is -2.5, cut to -2.
    EXPECT_EQ(N("10").divide_float(-4.0).to_string(), "-2");
}

// Each refused division returns zero and logs one error: four value forms and one in-place form
// make the five lines counted.
TEST(LargeNumberTest, DivisionByZeroGivesZeroAndAnError) {
    LogCapture capture;
    const LargeNumber n = N("12345");
    EXPECT_TRUE(n.divide(LargeNumber::zero()).is_zero());
    EXPECT_TRUE(n.divide_int(0).is_zero());
    EXPECT_TRUE(n.divide_float(0.0).is_zero());
    EXPECT_TRUE(n.remainder(LargeNumber::zero()).is_zero());
    LargeNumber inPlace = n;
    // The in-place form reports failure through its result and also overwrites the number with
    // zero, so a caller that ignores the result does not keep the old value.
    EXPECT_FALSE(inPlace.mutable_divide(LargeNumber::zero()));
    EXPECT_TRUE(inPlace.is_zero());
    EXPECT_EQ(capture.Count("[ERR][LargeNumber]: "), 5);
    // These two run after the count is taken, so the test fixes their value and says nothing about
    // logging. Dividing by infinity gives zero, like multiplying by NaN.
    EXPECT_TRUE(n.multiply_percent(std::nan("")).is_zero());
    EXPECT_TRUE(n.divide_float(std::numeric_limits<double>::infinity()).is_zero());
}

TEST(LargeNumberTest, Powers) {
    struct Case {
        const char* base;
        double exponent;
        const char* expected;
    };
    // Whole exponents must stay exact past a double's 53 bits: 999999999999999999 squared has 36
    // correct digits. A fractional exponent goes to the nearest integer here: 10^1.5 is 31.62 and
    // gives 32, while 5^0.5 is 2.236 and gives 2. A negative exponent leaves a fraction that
    // becomes 0, except for a base such as -1, whose inverse is whole.
    const Case realCases[] = {
        {"2", 10.0, "1024"},
        {"5", 0.0, "1"},
        {"0", 3.0, "0"},
        {"4", 1.0, "4"},
        {"4", 0.5, "2"},
        {"9", 0.5, "3"},
        {"16", 0.25, "2"},
        {"5", 0.5, "2"},
        {"10", 1.5, "32"},
        {"999999999999999999", 1.0, "999999999999999999"},
        {"999999999999999999", 2.0, "999999999999999998000000000000000001"},
        {"2", -1.0, "0"},
        {"-1", -3.0, "-1"},
    };
    for (const auto& c : realCases) EXPECT_EQ(N(c.base).power_float(c.exponent).to_string(), c.expected) << c.base << "^" << c.exponent;
    // (10^20)^3.5 is 10^70, which has 71 digits. Just the length and the leading digits are
    // checked, so the low digits may be inexact; a result slightly under 10^70 would fail with 70
    // digits.
    const std::string big = N("100000000000000000000").power_float(3.5).to_string();
    EXPECT_EQ(big.size(), 71u);
    EXPECT_EQ(big.substr(0, 4), "1000");

    // 0^0 counts as 1, and a negative base keeps its sign for odd exponents: (-2)^3 is -8, (-2)^4
    // is 16.
    const std::tuple<const char*, std::uint64_t, const char*> wholeCases[] = {
        {"2", 10, "1024"}, {"5", 0, "1"}, {"0", 5, "0"}, {"0", 0, "1"},
        {"-2", 3, "-8"},   {"-2", 4, "16"}, {"123456789", 2, "15241578750190521"},
    };
    for (const auto& [base, exponent, expected] : wholeCases) {
        EXPECT_EQ(N(base).power_uint(exponent).to_string(), expected);
        // An exponent held as a LargeNumber must give the same answer as the plain integer
        // exponent.
        EXPECT_EQ(N(base).power(LargeNumber::from_uint(exponent)).to_string(), expected);
    }
}

// The four refusals are an even root of a negative number, a division by zero hidden in 0^-1, and
// two results too large to build.
TEST(LargeNumberTest, ImpossiblePowersGiveZeroAndAnError) {
    LogCapture capture;
    EXPECT_TRUE(N("-4").power_float(0.5).is_zero());
    EXPECT_TRUE(N("0").power_float(-1.0).is_zero());
    EXPECT_TRUE(N("10").power_uint(std::numeric_limits<std::uint64_t>::max()).is_zero());
    EXPECT_TRUE(N("10").power_float(1e30).is_zero());
    EXPECT_EQ(capture.Count("[ERR][LargeNumber]: "), 4);
    // The size of the exponent alone is no ground for refusal: 1 to the largest 64-bit power is
    // still 1.
    EXPECT_EQ(N("1").power_uint(std::numeric_limits<std::uint64_t>::max()).to_string(), "1");
}

TEST(LargeNumberTest, FromDoubleTruncatesAndRejectsNonFinite) {
    // Fractions are cut toward zero on both sides, 3.5 to 3 and -3.5 to -3. 1e20 lies beyond the
    // 64-bit range, so the conversion cannot pass through an int64.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"}, {1.0, "1"}, {-2.0, "-2"}, {3.75, "3"}, {3.5, "3"}, {-3.5, "-3"},
        {123456789.0, "123456789"}, {15000000000.0, "15000000000"}, {0.001, "0"},
        {std::numeric_limits<double>::infinity(), "0"}, {-std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"}, {1e20, "100000000000000000000"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(LargeNumber::from_double(value).to_string(), expected) << value;
}

// Halving cuts toward zero, which an arithmetic right shift would not do for negative odd numbers:
// -1 must give 0 and -3 must give -1, where the shift gives -1 and -2.
TEST(LargeNumberTest, HalvingAndDoubling) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "0"},
        {"1", "0"},
        {"3", "1"},
        {"1001", "500"},
        {"-1", "0"},
        {"-3", "-1"},
        {"-999", "-499"},
        {Nines(29), "49999999999999999999999999999"},
        {"1267650600228229401496703205376", "633825300114114700748351602688"},
    };
    for (const auto& [input, expected] : cases) {
        const LargeNumber n = N(input);
        EXPECT_EQ(n.half().to_string(), expected);
        LargeNumber copy = n;
        copy.halve();
        EXPECT_EQ(copy.to_string(), expected);
        // The original is read again after its copy was halved in place, which would show digits
        // shared between the two.
        EXPECT_EQ(n.to_string(), input);
    }
    LargeNumber n = N("-7");
    // The copy is taken before n is doubled and must still hold -7 afterwards.
    const LargeNumber copy = n.duplicate();
    n.mutable_double();
    EXPECT_EQ(n.to_string(), "-14");
    EXPECT_EQ(copy.doubled().to_string(), "-14");
    EXPECT_EQ(copy.to_string(), "-7");
}

TEST(LargeNumberTest, InPlaceAdditionAgreesWithValueForms) {
    const char* numbers[] = {"0", "1", "42", "-42", "9876543210", "-9876543210", "123456789012345678901234567890"};
    // The smallest int64 matters most here: its negation does not fit an int64, so subtracting it
    // cannot be done by adding -v. The pairs 1 and -1 also bring sums exactly to zero.
    const std::int64_t ints[] = {0, 1, -1, 2147483647, -2147483648LL, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max()};
    for (const char* text : numbers) {
        for (const std::int64_t v : ints) {
            LargeNumber a = N(text);
            a.mutable_add_int(v);
            EXPECT_TRUE(a.is_equal_to(N(text).add(LargeNumber::from_int(v)))) << text << " + " << v;
            LargeNumber s = N(text);
            s.mutable_subtract_int(v);
            EXPECT_TRUE(s.is_equal_to(N(text).subtract(LargeNumber::from_int(v)))) << text << " - " << v;
            EXPECT_TRUE(N(text).multiply_int(v).is_equal_to(N(text).multiply(LargeNumber::from_int(v))));
        }
        LargeNumber u = N(text);
        // The largest uint64 has no int64 equivalent, so the unsigned form needs its own check.
        u.mutable_add_uint(std::numeric_limits<std::uint64_t>::max());
        EXPECT_TRUE(u.is_equal_to(N(text).add(LargeNumber::from_uint(std::numeric_limits<std::uint64_t>::max()))));
    }
    LargeNumber n = LargeNumber::from_int(std::numeric_limits<std::int64_t>::max());
    // One past the largest int64 must grow the number instead of wrapping to a negative one.
    n.mutable_increment();
    EXPECT_EQ(n.to_string(), "9223372036854775808");
    LargeNumber z;
    z.mutable_decrement();
    EXPECT_TRUE(z.is_negative());
    // The borrow runs through all 42 zeros and shortens the number by a digit: 10^42 - 1 is 42
    // nines.
    EXPECT_EQ(N("1" + std::string(42, '0')).decrement().to_string(), Nines(42));
    LargeNumber g = N("123");
    g.mutable_set_zero();
    EXPECT_TRUE(g.is_zero());
}

TEST(LargeNumberTest, UnchangeableNumbersRefuseInPlaceChanges) {
    LogCapture capture;
    // The second argument, false, makes the number unchangeable.
    LargeNumber fixed = LargeNumber::from_int(5, false);
    EXPECT_FALSE(fixed.mutable_increment());
    EXPECT_FALSE(fixed.mutable_add_int(3));
    EXPECT_FALSE(fixed.halve());
    // Plain assignment counts as an in-place change: it is refused, logs the fourth error and
    // leaves 5 in place.
    fixed = LargeNumber::from_int(9);
    EXPECT_EQ(fixed.to_int(), 5);
    EXPECT_EQ(capture.Count("[ERR][LargeNumber]: "), 4);
    // A copy is an ordinary number; the original stays as it was.
    LargeNumber copy = fixed.duplicate();
    EXPECT_TRUE(copy.mutable_increment());
    EXPECT_EQ(copy.to_int(), 6);
    // Value forms stay available on a fixed number, since they build a new result.
    EXPECT_EQ(fixed.add_int(1).to_int(), 6);
    EXPECT_FALSE(LargeNumber::zero().is_mutable());
    // Copying the fixed zero yields an ordinary number, so adding 10 to gold must not reach the
    // constant that zero() hands out.
    LargeNumber gold = LargeNumber::zero();
    EXPECT_TRUE(gold.mutable_add_uint(10));
    EXPECT_TRUE(LargeNumber::zero().is_zero());
    // Exponent 5 is the power of ten of the leading digit, so the text has six digits.
    const LargeNumber cap = LargeNumber::from_exponent(5, 9, false);
    EXPECT_EQ(cap.to_string(), "999999");
    EXPECT_FALSE(cap.is_mutable());
    // Stored away by a move, the cap keeps its flag; a moved-from fixed number keeps its value.
    std::optional<LargeNumber> stored;
    stored.emplace(LargeNumber::from_exponent(2, 9, false));
    EXPECT_FALSE(stored->is_mutable());
    LargeNumber source = LargeNumber::from_int(77, false);
    const LargeNumber moved = std::move(source);
    EXPECT_EQ(source.to_int(), 77);
    EXPECT_EQ(moved.to_int(), 77);
    LargeNumber target;
    // Assignment brings over the value but not the flag: target started out changeable and stays
    // so, unlike a number constructed by a move, which takes the flag along.
    target = std::move(source);
    EXPECT_EQ(source.to_int(), 77);
    EXPECT_EQ(target.to_int(), 77);
    EXPECT_TRUE(target.is_mutable());
}

TEST(LargeNumberTest, TextInAndOut) {
    LogCapture capture;
    for (const char* bad : {"12a", "", "--3", "-", "+5", " 12", "1 2", "0x10", "1.5"}) {
        // Starts as true, so the check below proves that from_string itself wrote the failure.
        bool ok = true;
        EXPECT_TRUE(LargeNumber::from_string(bad, &ok).is_zero()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
    EXPECT_EQ(capture.Count("[ERR][LargeNumber]: "), 9);
    EXPECT_EQ(N("-000123").to_string(), "-123");
    EXPECT_EQ(N("-0").to_string(), "0");
    EXPECT_EQ(LargeNumber::from_string_base("-ff", 16).to_string(), "-255");
    // 9 is not an octal digit, and one bad digit refuses the whole text; the valid leading 1 is
    // not returned.
    EXPECT_TRUE(LargeNumber::from_string_base("19", 8).is_zero());
    EXPECT_EQ(N("-255").to_string_base(16), "-ff");
    const std::string long_ = "-" + std::string(500, '7');
    EXPECT_EQ(N(long_).to_string(), long_);
}

// A value outside the target type stops at the nearest limit instead of wrapping. Each limit is
// tested with the last value that fits and one beyond it, and a negative number becomes 0 as
// unsigned.
TEST(LargeNumberTest, IntegerConversionsSaturate) {
    EXPECT_EQ(N("9223372036854775807").to_int(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(N("9223372036854775808").to_int(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(N("-9223372036854775808").to_int(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(N("-99999999999999999999").to_int(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(N("18446744073709551615").to_uint(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(N("18446744073709551616").to_uint(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(N("-1").to_uint(), 0u);
    EXPECT_TRUE(N("9223372036854775807").is_at_most_int64_max());
    EXPECT_FALSE(N("9223372036854775808").is_at_most_int64_max());
    // 10^400 is beyond the largest double, about 1.8 x 10^308, so it turns into infinity.
    EXPECT_EQ(N("1" + std::string(400, '0')).to_double(), std::numeric_limits<double>::infinity());
    // The ratio is a real number; integer division of 3 by 4 would give 0.
    EXPECT_DOUBLE_EQ(N("3").ratio_to(N("4")), 0.75);
}

TEST(LargeNumberTest, ScientificNotationCutsTheMantissa) {
    // Extra digits are dropped without rounding, so 999 with one decimal is 9.9e2 and never
    // carries into 1.0e3. Missing digits are filled with zeros: 123456789 with ten decimals ends
    // in 00.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"0", 2, "0.00e0"},      {"1", 0, "1e0"},        {"5", 2, "5.00e0"},    {"123456", 2, "1.23e5"},
        {"999", 1, "9.9e2"},     {"-123456", 3, "-1.234e5"}, {"1000", 0, "1e3"}, {"123456789", 10, "1.2345678900e8"},
        {"999999999999999999999999999", 25, "9.9999999999999999999999999e26"},
    };
    for (const auto& [value, decimals, expected] : cases) {
        EXPECT_EQ(N(value).to_scientific_notation(decimals), expected);
        EXPECT_EQ(N(value).to_scientific_notation_new(decimals), expected);
    }
}

TEST(LargeNumberTest, ComparisonsAndSmallOperations) {
    const LargeNumber a = N("-5"), b = N("7");
    EXPECT_TRUE(a.is_less_than(b));
    EXPECT_TRUE(b.is_greater_or_equal(b));
    EXPECT_TRUE(N("0").is_between(a, b));
    EXPECT_FALSE(N("8").is_between(a, b));
    EXPECT_TRUE(a.is_less_than_zero() && a.is_less_or_equal_zero() && !a.is_greater_or_equal_zero());
    EXPECT_TRUE(LargeNumber::one().is_one());
    EXPECT_EQ(a.abs().to_string(), "5");
    EXPECT_EQ(LargeNumber::min(a, b).to_string(), "-5");
    EXPECT_EQ(LargeNumber::max(a, b).to_string(), "7");
    EXPECT_EQ(a.max_int(-10).to_string(), "-5");
    EXPECT_EQ(a.max_int(3).to_string(), "3");
    EXPECT_TRUE(a.max_zero().is_zero());
    EXPECT_EQ(N("100").clamp(a, b).to_string(), "7");
    // A tenth of 5 is cut to 0 and then raised to 1; 12345 gives 1234 and needs no raising.
    EXPECT_EQ(N("5").tenth_at_least_one().to_string(), "1");
    EXPECT_EQ(N("12345").tenth_at_least_one().to_string(), "1234");
    EXPECT_EQ(N("255").bit_length(), 8u);
    EXPECT_EQ(LargeNumber().bit_length(), 0u);
    EXPECT_EQ(LargeNumber::from_exponent(2, 9).to_string(), "999");
    EXPECT_EQ(LargeNumber::from_exponent(0, 3).to_string(), "3");
}

TEST(LargeNumberTest, Interpolation) {
    const LargeNumber from = N("100"), to = N("-100");
    // The step is cut before it is added: -200 x 1 / 3 becomes -66, and 100 - 66 is 34. Cutting
    // the final 33.33 would give 33 instead.
    EXPECT_EQ(LargeNumber::lerp(from, to, N("1"), N("3")).to_string(), "34"); // 100 - 66.67, cut toward zero
    EXPECT_EQ(LargeNumber::lerp(from, to, N("3"), N("3")).to_string(), "-100");
    // Half of 10^40 - 1 ends in .5, which is dropped; all 40 digits must be right, more than a
    // double could hold.
    EXPECT_EQ(LargeNumber::lerp(N("0"), N(Nines(40)), N("1"), N("2")).to_string(), "4" + Nines(39));
    const LargeNumber big = N("3141592653589793238462643383279502884197");
    const LargeNumber exact = big.interpolate_from_zero(0.37);
    const LargeNumber fast = big.interpolate_from_zero_fast(0.37);
    // The fast form keeps 53 bits: its relative error stays near 2^-52.
    EXPECT_LT(std::fabs(fast.subtract(exact).ratio_to(exact)), 1e-15);
    EXPECT_EQ(N("1000").interpolate_from_zero_fast(0.5).to_string(), "500");
}

// Absurd fractions and products past the size cap give a defined value and one error line
// each, never a trap or GMP's out-of-memory abort.
TEST(LargeNumberTest, AbsurdInterpolationsAndProductsGiveDefinedValues) {
    const LargeNumber big = N("3141592653589793238462643383279502884197");
    struct Case {
        double t;
        std::optional<LargeNumber> expected; // none: the exact product
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::max(), std::nullopt},
        {inf, LargeNumber()},
        {-inf, LargeNumber()},
        {std::numeric_limits<double>::quiet_NaN(), LargeNumber()},
    };
    // With the finite fractions the product, at least 3 x 10^339, is too large for a double, so
    // the fast form must fall back to the exact one. The capture spans both calls, so the single
    // error line also shows that the exact product logs nothing of its own.
    for (const Case& c : cases) {
        LogCapture capture;
        const LargeNumber fast = big.interpolate_from_zero_fast(c.t);
        EXPECT_EQ(fast, c.expected ? *c.expected : big.interpolate_from_zero(c.t)) << c.t;
        EXPECT_EQ(capture.Count("[ERR][LargeNumber]: "), 1) << c.t;
    }
    // A small number keeps the fast form at such fractions: 1000 x 1e300 is still a real.
    LogCapture none;
    EXPECT_EQ(N("1000").interpolate_from_zero_fast(1e300), LargeNumber::from_double(1000.0 * 1e300));
    EXPECT_EQ(none.Count("[ERR][LargeNumber]: "), 0);

    // 2^(2^27) has 2^27 + 1 bits: its square would pass the 2^28-bit cap.
    const LargeNumber huge = N("2").power_uint(std::uint64_t{1} << 27);
    ASSERT_EQ(huge.bit_length(), (std::uint64_t{1} << 27) + 1);
    // Runs one operation under its own capture, so counts from different operations never mix. The
    // two counts together require that the size error is logged and that no second error follows
    // from it.
    const auto refused = [](const char* what, auto&& operation) {
        LogCapture capture;
        EXPECT_TRUE(operation().is_zero()) << what;
        EXPECT_EQ(capture.Count("[ERR][LargeNumber]: Product too large"), 1) << what;
        EXPECT_EQ(capture.Count("[ERR][LargeNumber]: "), 1) << what;
    };
    refused("square", [&] { return huge.multiply(huge); });
    // The product is formed before the division, so it is refused; as the start is zero, the whole
    // result is zero.
    refused("lerp", [&] { return LargeNumber::lerp(LargeNumber(), huge, huge, N("1")); });
    refused("square in place", [&] {
        LargeNumber n = huge;
        // The number is its own factor here, and the refusal must still return false and leave
        // zero behind.
        EXPECT_FALSE(n.mutable_multiply(n));
        return n;
    });
    const LargeNumber almost = N("2").power_uint((std::uint64_t{1} << 28) - 10);
    refused("times an integer", [&] { return almost.multiply_uint(1u << 20); });
    refused("times an integer in place", [&] {
        LargeNumber n = almost;
        // Three times this number would have 2^28 - 8 bits, still below 2^28, yet it is refused:
        // the integer form keeps a margin and does not work out the exact size first.
        EXPECT_FALSE(n.mutable_multiply_int(-3));
        return n;
    });
    refused("times a real", [&] { return almost.multiply_percent(1e300); });
    // Just under the cap the product is still made.
    const LargeNumber half = N("2").power_uint((std::uint64_t{1} << 27) - 1);
    // Each factor has 2^27 bits, so the two lengths add up to exactly 2^28, which is still
    // accepted. The product is 2^(2^28 - 2), with 2^28 - 1 bits.
    EXPECT_EQ(half.multiply(half).bit_length(), (std::uint64_t{1} << 28) - 1);
}

TEST(LargeNumberTest, RandomBetweenStaysInRange) {
    const LargeNumber low = N("-5"), high = N("3");
    bool seenLow = false, seenHigh = false;
    for (int i = 0; i < 400; ++i) {
        // The bounds are passed in reverse on purpose: either order must work. Both ends belong to
        // the range, and with nine possible values, 400 even draws would practically never miss
        // one.
        const LargeNumber r = LargeNumber::random_between(high, low);
        ASSERT_TRUE(r.is_between(low, high)) << r.to_string();
        seenLow |= r == low;
        seenHigh |= r == high;
    }
    EXPECT_TRUE(seenLow && seenHigh);
    const LargeNumber hugeHigh = N("1" + std::string(60, '0'));
    // 10^60 is far beyond 64 bits, so the draw has to work on the full large range.
    EXPECT_TRUE(LargeNumber::random_between(LargeNumber::zero(), hugeHigh).is_between(LargeNumber::zero(), hugeHigh));
}

} // namespace
