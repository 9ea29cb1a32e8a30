// The game's signed integer of unbounded size (gold, score, prices, gem values, counters), on
// GMP. Value forms return a new number; mutable_* forms (and halve) change it in place for
// hot paths. Stored in files as base-10 text with a leading "-". Division, halving and
// products with a real truncate toward zero; a real operand counts with its exact binary value.
// Nothing here throws or aborts: division by zero gives 0 and logs an error, and so does a
// product or power whose result would pass 2^28 bits (GMP would abort when memory runs out).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include <gmpxx.h>

class LargeNumber {
public:
    LargeNumber() = default;
    // A number built with is_mutable false refuses every in-place change (with an error
    // line): the shared constants and the gold cap are built so.
    explicit LargeNumber(mpz_class value, bool is_mutable = true);

    // Copies are independent, changeable values whatever the source was. A move relocates
    // the number with its flag (the gold cap stays unchangeable when it is stored away) and
    // leaves an unchangeable source as it was.
    LargeNumber(const LargeNumber& other) : _Value(other._Value) {}
    LargeNumber(LargeNumber&& other) noexcept
        : _Value(other._Mutable ? mpz_class(std::move(other._Value)) : other._Value), _Mutable(other._Mutable) {}
    // Assigning over an unchangeable number is refused like any other in-place change.
    LargeNumber& operator=(const LargeNumber& other);
    LargeNumber& operator=(LargeNumber&& other) noexcept;

    // ---- construction ----
    static LargeNumber from_int(std::int64_t value, bool is_mutable = true);
    static LargeNumber from_uint(std::uint64_t value, bool is_mutable = true);
    // Truncated toward zero; infinity and not-a-number give 0.
    static LargeNumber from_double(double value);
    // Base-10 digits with an optional leading "-". Anything else gives 0, an error line and
    // *ok = false.
    static LargeNumber from_string(std::string_view text, bool* ok = nullptr);
    // Same, with the base given (2..36); digits beyond the base make the text invalid.
    static LargeNumber from_string_base(std::string_view text, int base, bool* ok = nullptr);
    // A number of exponent + 1 digits, each equal to digit: (9, 3) gives 9999, i.e. the
    // highest number below 10^(exponent + 1) for the gold cap's digit 9.
    static LargeNumber from_exponent(int exponent, int digit, bool is_mutable = true);
    // Uniform in [low, high] (either order), from the process-wide generator.
    static LargeNumber random_between(const LargeNumber& low, const LargeNumber& high);
    LargeNumber duplicate() const { return *this; }

    // Shared constants; never changed in place (copy first).
    static const LargeNumber& zero();
    static const LargeNumber& one();
    static const LargeNumber& two();
    static const LargeNumber& three();
    static const LargeNumber& five();
    static const LargeNumber& ten();
    static const LargeNumber& int64_max();

    // from + (to - from) * numerator / denominator, truncated toward zero (0 and an error
    // line for a zero denominator).
    static LargeNumber lerp(const LargeNumber& from, const LargeNumber& to, const LargeNumber& numerator,
                            const LargeNumber& denominator);
    // From 0 to this number at fraction t: exact (the real's exact value, truncated toward
    // zero), and a fast form that keeps only the leading 53 bits of the number (a fraction so
    // large that the real product overflows is computed exactly, with an error line).
    LargeNumber interpolate_from_zero(double t) const { return multiply_percent(t); }
    LargeNumber interpolate_from_zero_fast(double t) const;

    // ---- conversion ----
    std::string to_string() const;
    std::string to_string_base(int base) const;
    // Saturating: values beyond the range give its nearest end; to_uint gives 0 for negatives.
    std::int64_t to_int() const;
    std::uint64_t to_uint() const;
    // Nearest real below or at the magnitude; beyond the range of a double, +-infinity.
    double to_double() const;
    // "d.ddde<exponent>" with the mantissa's digits cut (not rounded), e.g. 123456 with 2
    // gives "1.23e5", 0 gives "0.00e0", -5 with 0 gives "-5e0".
    std::string to_scientific_notation(int decimals) const;
    std::string to_scientific_notation_new(int decimals) const { return to_scientific_notation(decimals); }
    // Bits of the magnitude; 0 for zero.
    std::uint64_t bit_length() const;
    // this / other as a real; 0 and an error line when other is zero.
    double ratio_to(const LargeNumber& other) const;

    // ---- value arithmetic ----
    LargeNumber add(const LargeNumber& other) const;
    LargeNumber add_int(std::int64_t value) const;
    LargeNumber add_uint(std::uint64_t value) const;
    LargeNumber subtract(const LargeNumber& other) const;
    LargeNumber subtract_int(std::int64_t value) const;
    LargeNumber subtract_uint(std::uint64_t value) const;
    LargeNumber multiply(const LargeNumber& other) const;
    LargeNumber multiply_int(std::int64_t value) const;
    LargeNumber multiply_uint(std::uint64_t value) const;
    // Times a real factor's exact value, truncated toward zero: 5 x 0.33 = 1.
    LargeNumber multiply_percent(double factor) const;
    LargeNumber divide(const LargeNumber& divisor) const;
    LargeNumber divide_int(std::int64_t divisor) const;
    LargeNumber divide_uint(std::uint64_t divisor) const;
    // Divided by a real's exact value, truncated toward zero.
    LargeNumber divide_float(double divisor) const;
    // A tenth, truncated, but at least one (the score that a gold gain adds).
    LargeNumber tenth_at_least_one() const;
    // Remainder of the truncating division: its sign is that of this number.
    LargeNumber remainder(const LargeNumber& divisor) const;
    // A negative exponent gives the truncated reciprocal (0 unless the base is 1 or -1).
    LargeNumber power(const LargeNumber& exponent) const;
    LargeNumber power_uint(std::uint64_t exponent) const;
    // Rounded to the nearest whole number (halves away from zero); exact for whole exponents.
    LargeNumber power_float(double exponent) const;
    LargeNumber abs() const;
    static LargeNumber min(const LargeNumber& a, const LargeNumber& b);
    static LargeNumber max(const LargeNumber& a, const LargeNumber& b);
    LargeNumber max_int(std::int64_t value) const;
    LargeNumber max_zero() const;
    // Between low and high; a low above high gives low.
    LargeNumber clamp(const LargeNumber& low, const LargeNumber& high) const;
    LargeNumber half() const;
    LargeNumber doubled() const;
    LargeNumber increment() const;
    LargeNumber decrement() const;

    // ---- in place (each returns whether the change was made) ----
    bool mutable_add(const LargeNumber& other);
    bool mutable_add_int(std::int64_t value);
    bool mutable_add_uint(std::uint64_t value);
    bool mutable_subtract(const LargeNumber& other);
    bool mutable_subtract_int(std::int64_t value);
    bool mutable_subtract_uint(std::uint64_t value);
    bool mutable_multiply(const LargeNumber& other);
    bool mutable_multiply_int(std::int64_t value);
    bool mutable_divide(const LargeNumber& divisor);
    bool mutable_divide_int(std::int64_t divisor);
    bool mutable_increment();
    bool mutable_decrement();
    bool mutable_set_zero();
    bool halve();
    // In place doubling ("double" itself is taken by the language).
    bool mutable_double();

    // ---- comparisons ----
    bool is_equal_to(const LargeNumber& other) const { return cmp(_Value, other._Value) == 0; }
    bool is_greater_than(const LargeNumber& other) const { return cmp(_Value, other._Value) > 0; }
    bool is_greater_or_equal(const LargeNumber& other) const { return cmp(_Value, other._Value) >= 0; }
    bool is_less_than(const LargeNumber& other) const { return cmp(_Value, other._Value) < 0; }
    bool is_less_or_equal(const LargeNumber& other) const { return cmp(_Value, other._Value) <= 0; }
    // low <= this <= high
    bool is_between(const LargeNumber& low, const LargeNumber& high) const {
        return is_greater_or_equal(low) && is_less_or_equal(high);
    }
    bool is_zero() const { return sgn(_Value) == 0; }
    bool is_one() const { return _Value == 1; }
    bool is_negative() const { return sgn(_Value) < 0; }
    bool is_greater_than_zero() const { return sgn(_Value) > 0; }
    bool is_less_than_zero() const { return sgn(_Value) < 0; }
    bool is_greater_or_equal_zero() const { return sgn(_Value) >= 0; }
    bool is_less_or_equal_zero() const { return sgn(_Value) <= 0; }
    bool is_at_most_int64_max() const;
    bool is_mutable() const { return _Mutable; }

    bool operator==(const LargeNumber& other) const { return is_equal_to(other); }
    std::strong_ordering operator<=>(const LargeNumber& other) const {
        const int c = cmp(_Value, other._Value);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

    const mpz_class& value() const { return _Value; }

private:
    mpz_class _Value;
    bool _Mutable = true;

    bool CanChange() const;
};
