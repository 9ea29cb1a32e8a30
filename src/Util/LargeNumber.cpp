// LargeNumber on GMP integers; real factors and exponents are taken at their exact binary
// value (GMP rationals, MPFR for real powers), so nothing passes through a double on the way.
#include "Util/LargeNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <mpfr.h>

#include "Engine/Core/Random.h"
#include "Global/Log.h"

// The casts between 64-bit integers and GMP's long further down keep every bit only under this
// condition.
static_assert(sizeof(long) == 8 && sizeof(unsigned long) == 8, "GMP's long must hold 64 bits");

namespace {
const Log& Logger() {
    static const Log log("LargeNumber");
    return log;
}

// Results past this many bits (32 MiB of digits) are refused instead of exhausting memory,
// which GMP would answer by aborting the process.
constexpr std::uint64_t MaxResultBits = std::uint64_t{1} << 28;

// mpz_sizeinbase reports 1 for zero, so zero is set apart to count as 0 bits. The sign is not
// counted: 8 and -8 both have 4 bits.
std::uint64_t Bits(const mpz_class& v) { return sgn(v) == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2); }

// A product has at most the sum of its factors' bits; past the cap it is refused (0 and an
// error line) like a power, before GMP is asked for the memory.
bool ProductTooLarge(std::uint64_t bitsA, std::uint64_t bitsB) {
    // A factor of 0 bits is zero, and so is the product, however large the other factor is.
    if (bitsA == 0 || bitsB == 0 || bitsA + bitsB <= MaxResultBits) return false;
    Logger().Error("Product too large: {} bits times {} bits is past the limit of {} bits", bitsA, bitsB, MaxResultBits);
    return true;
}

// out = a x b, or 0 when the product would be past the cap.
bool Multiply(mpz_class& out, const mpz_class& a, const mpz_class& b) {
    // The sizes are taken before out is written, because callers pass the same object as out and
    // as a factor. GMP allows that overlap too.
    if (ProductTooLarge(Bits(a), Bits(b))) {
        out = 0;
        return false;
    }
    mpz_mul(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return true;
}

// GMP's add and subtract take an unsigned long, so the sign chooses the function and the magnitude
// is passed. The unsigned subtraction 0UL - value also holds for the smallest 64-bit integer,
// whose plain negation would overflow.
void AddInt(mpz_class& v, std::int64_t value) {
    if (value >= 0) mpz_add_ui(v.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(value));
    else mpz_sub_ui(v.get_mpz_t(), v.get_mpz_t(), 0UL - static_cast<unsigned long>(value));
}

bool MultiplyInt(mpz_class& v, std::int64_t value) {
    // The factor is counted as a full 64 bits whatever its value, an upper bound that spares
    // measuring it.
    if (ProductTooLarge(Bits(v), 64)) {
        v = 0;
        return false;
    }
    mpz_mul_si(v.get_mpz_t(), v.get_mpz_t(), static_cast<long>(value));
    return true;
}

bool MultiplyUint(mpz_class& v, std::uint64_t value) {
    if (ProductTooLarge(Bits(v), 64)) {
        v = 0;
        return false;
    }
    mpz_mul_ui(v.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(value));
    return true;
}

mpz_class FromInt(std::int64_t value) {
    mpz_class v;
    mpz_set_si(v.get_mpz_t(), static_cast<long>(value));
    return v;
}

mpz_class FromUint(std::uint64_t value) {
    mpz_class v;
    mpz_set_ui(v.get_mpz_t(), static_cast<unsigned long>(value));
    return v;
}

// Truncating division; by zero gives 0 with an error line.
bool Divide(mpz_class& out, const mpz_class& a, const mpz_class& b) {
    if (sgn(b) == 0) {
        Logger().Error("Division by zero: {} / 0", a.get_str());
        out = 0;
        return false;
    }
    // Truncation goes toward zero: -7 / 2 gives -3, where rounding down would give -4.
    mpz_tdiv_q(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return true;
}

// A base of b bits is at least 2^(b-1) in magnitude, so the result needs more than (b-1) x
// exponent bits. Dividing the limit instead of multiplying the exponent keeps the test itself from
// overflowing. For base 10, which has 4 bits, the largest exponent let through is 2^28 / 3 =
// 89478485.
bool PowerTooLarge(const mpz_class& base, std::uint64_t exponent) {
    const std::uint64_t bits = Bits(base);
    if (bits <= 1 || exponent == 0) return false; // 0, 1 and -1 stay small
    return exponent > MaxResultBits / (bits - 1);
}

mpz_class PowerUint(const mpz_class& base, std::uint64_t exponent) {
    if (PowerTooLarge(base, exponent)) {
        Logger().Error("Power result too large: {} bits of base to the power {}", Bits(base), exponent);
        return 0;
    }
    mpz_class out;
    // mpz_pow_ui gives 1 for the exponent 0, with base 0 as well.
    mpz_pow_ui(out.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
    return out;
}

// base^-n truncated toward zero.
mpz_class PowerNegative(const mpz_class& base, bool oddExponent) {
    if (sgn(base) == 0) {
        Logger().Error("Zero to a negative power");
        return 0;
    }
    // Only 1 and -1 have whole inverses. With any larger magnitude the result is a fraction below
    // one, such as 2^-3 = 1/8, and truncates to 0.
    if (base == 1) return 1;
    if (base == -1) return oddExponent ? -1 : 1;
    return 0;
}

// Accepts one leading minus followed by at least one digit of the base; a plus sign, a blank or a
// lone minus is refused. This is stricter than mpz_set_str, which ignores white space within the
// text.
bool ValidDigits(std::string_view text, int base) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text) {
        // 99 lies above every base up to 36, so a character that is neither digit nor letter fails
        // the same comparison as a digit too large for the base.
        int digit = 99;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
        if (digit >= base) return false;
    }
    return true;
}

LargeNumber Immutable(std::int64_t value) { return LargeNumber::from_int(value, false); }
} // namespace

LargeNumber::LargeNumber(mpz_class value, bool is_mutable) : _Value(std::move(value)), _Mutable(is_mutable) {}

// Assignment copies the value but not the flag: the target stays changeable or unchangeable as it
// was. An unchangeable target keeps its value and an error is logged.
LargeNumber& LargeNumber::operator=(const LargeNumber& other) {
    if (this != &other && CanChange()) _Value = other._Value;
    return *this;
}

LargeNumber& LargeNumber::operator=(LargeNumber&& other) noexcept {
    if (this == &other || !CanChange()) return *this;
    // Moving would alter the source, which an unchangeable number must not suffer, so its value is
    // copied instead.
    if (other._Mutable) _Value = std::move(other._Value);
    else _Value = other._Value;
    return *this;
}

// The in-place methods ask this before touching the value and return false on a refusal, so the
// number stays as it was and the caller can tell.
bool LargeNumber::CanChange() const {
    if (_Mutable) return true;
    Logger().Error("Refused to change the unchangeable number {} in place", _Value.get_str());
    return false;
}

// ---- construction ----

LargeNumber LargeNumber::from_int(std::int64_t value, bool is_mutable) { return LargeNumber(FromInt(value), is_mutable); }

LargeNumber LargeNumber::from_uint(std::uint64_t value, bool is_mutable) {
    return LargeNumber(FromUint(value), is_mutable);
}

LargeNumber LargeNumber::from_double(double value) {
    // mpz_set_d cannot represent NaN or infinity and would trap on them, so they give the default
    // number, without a log line.
    if (!std::isfinite(value)) return LargeNumber();
    mpz_class v;
    mpz_set_d(v.get_mpz_t(), value); // truncates toward zero
    return LargeNumber(std::move(v));
}

LargeNumber LargeNumber::from_string(std::string_view text, bool* ok) { return from_string_base(text, 10, ok); }

LargeNumber LargeNumber::from_string_base(std::string_view text, int base, bool* ok) {
    // Failure is reported up front, so each early return below leaves ok false; only a finished
    // parse sets it to true.
    if (ok) *ok = false;
    if (base < 2 || base > 36) {
        Logger().Error("Invalid number base {} for '{}'", base, text);
        return LargeNumber();
    }
    if (!ValidDigits(text, base)) {
        Logger().Error("Invalid number text '{}' (base {})", text, base);
        return LargeNumber();
    }
    mpz_class v;
    // mpz_set_str needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    if (mpz_set_str(v.get_mpz_t(), copy.c_str(), base) != 0) {
        Logger().Error("Invalid number text '{}' (base {})", text, base);
        return LargeNumber();
    }
    if (ok) *ok = true;
    return LargeNumber(std::move(v));
}

LargeNumber LargeNumber::from_exponent(int exponent, int digit, bool is_mutable) {
    constexpr int MaxExponent = 1'000'000;
    if (digit < 0 || digit > 9) {
        Logger().Error("Digit {} out of range 0..9 for an exponent number", digit);
        return LargeNumber(0, is_mutable);
    }
    if (exponent < 0 || exponent > MaxExponent) {
        Logger().Error("Exponent {} out of range 0..{}", exponent, MaxExponent);
        // An exponent out of range is moved to the nearer end and the number is still built,
        // unlike a bad digit, which gives 0.
        exponent = exponent < 0 ? 0 : MaxExponent;
    }
    // d x (10^(e+1) - 1) / 9 is the digit repeated e + 1 times.
    mpz_class v;
    // For exponent 3 and digit 7: 10^4 - 1 = 9999, divided by 9 is 1111, times 7 is 7777.
    mpz_ui_pow_ui(v.get_mpz_t(), 10, static_cast<unsigned long>(exponent) + 1);
    v -= 1;
    v /= 9;
    v *= digit;
    return LargeNumber(std::move(v), is_mutable);
}

// Draws a whole number from low to high, both ends included, and takes the bounds in either order.
// It draws an offset from 0 to the span and adds it to the smaller bound.
LargeNumber LargeNumber::random_between(const LargeNumber& low, const LargeNumber& high) {
    const bool ordered = cmp(low._Value, high._Value) <= 0;
    const mpz_class& from = ordered ? low._Value : high._Value;
    const mpz_class span = ordered ? mpz_class(high._Value - low._Value) : mpz_class(low._Value - high._Value);
    if (sgn(span) == 0) return LargeNumber(from);
    const std::uint64_t bits = Bits(span);
    // A span of 1000 has 10 bits: one word is drawn and its upper 22 bits are masked off, leaving
    // 0 to 1023, and a draw above 1000 is thrown away. Since the span's top bit is set, more than
    // half of the possible draws are kept, so the loop ends soon.
    const std::size_t words = static_cast<std::size_t>((bits + 31) / 32);
    std::vector<std::uint32_t> buffer(words);
    auto& generator = Engine::RandomGenerator::Global();
    mpz_class r;
    do { // rejection keeps the draw uniform
        for (auto& w : buffer) w = generator.NextU32();
        const unsigned extra = static_cast<unsigned>(words * 32 - bits);
        if (extra) buffer.back() &= 0xFFFFFFFFu >> extra;
        // The order -1 puts the least significant word first, which makes buffer.back() the top
        // word, the one that was masked.
        mpz_import(r.get_mpz_t(), words, -1, sizeof(std::uint32_t), 0, 0, buffer.data());
    } while (r > span);
    return LargeNumber(from + r);
}

// The shared constants are built once, on first use, and marked unchangeable, so the in-place
// methods refuse to alter them.
const LargeNumber& LargeNumber::zero() {
    static const LargeNumber n = Immutable(0);
    return n;
}
const LargeNumber& LargeNumber::one() {
    static const LargeNumber n = Immutable(1);
    return n;
}
const LargeNumber& LargeNumber::two() {
    static const LargeNumber n = Immutable(2);
    return n;
}
const LargeNumber& LargeNumber::three() {
    static const LargeNumber n = Immutable(3);
    return n;
}
const LargeNumber& LargeNumber::five() {
    static const LargeNumber n = Immutable(5);
    return n;
}
const LargeNumber& LargeNumber::ten() {
    static const LargeNumber n = Immutable(10);
    return n;
}
const LargeNumber& LargeNumber::int64_max() {
    static const LargeNumber n = Immutable(std::numeric_limits<std::int64_t>::max());
    return n;
}

LargeNumber LargeNumber::lerp(const LargeNumber& from, const LargeNumber& to, const LargeNumber& numerator,
                              const LargeNumber& denominator) {
    // Multiplying before dividing keeps the fraction from being truncated early: from 10 to 20 at
    // 1/3 is 10 + 10 / 3 = 13, and from 20 to 10 it is 20 - 3 = 17. The fraction is not held to
    // 0..1, so a numerator above the denominator goes past the end.
    mpz_class step;
    if (!Multiply(step, to._Value - from._Value, numerator._Value)) return LargeNumber();
    // A zero denominator gives the default number, not the starting value.
    if (!Divide(step, step, denominator._Value)) return LargeNumber();
    return LargeNumber(from._Value + step);
}

LargeNumber LargeNumber::interpolate_from_zero_fast(double t) const {
    if (!std::isfinite(t)) {
        Logger().Error("Interpolation at a non-finite fraction");
        return LargeNumber();
    }
    const std::uint64_t bits = Bits(_Value);
    // Only the top 53 bits are kept, as many as a double holds exactly, and the product is shifted
    // back afterwards. A 60-bit number is shifted by 7, so its result is a multiple of 128: quick,
    // but not exact in the low digits. Numbers of up to 53 bits are not shifted at all.
    const std::uint64_t shift = bits > 53 ? bits - 53 : 0;
    mpz_class top;
    mpz_tdiv_q_2exp(top.get_mpz_t(), _Value.get_mpz_t(), shift);
    const double product = mpz_get_d(top.get_mpz_t()) * t;
    if (!std::isfinite(product)) {
        // Only an absurd fraction (beyond about 1e292) gets here; a real cannot hold the
        // product, and GMP would trap on it.
        Logger().Error("Interpolation at the fraction {} is past the fast form's range; computed exactly", t);
        return multiply_percent(t);
    }
    mpz_class out;
    mpz_set_d(out.get_mpz_t(), product);
    mpz_mul_2exp(out.get_mpz_t(), out.get_mpz_t(), shift);
    return LargeNumber(std::move(out));
}

// ---- conversion ----

std::string LargeNumber::to_string() const { return _Value.get_str(10); }

std::string LargeNumber::to_string_base(int base) const {
    if (base < 2 || base > 36) {
        Logger().Error("Invalid number base {}; writing base 10", base);
        base = 10;
    }
    return _Value.get_str(base);
}

// A value outside the 64-bit range saturates at the nearer end; mpz_get_si alone would return just
// its low bits.
std::int64_t LargeNumber::to_int() const {
    if (mpz_fits_slong_p(_Value.get_mpz_t())) return mpz_get_si(_Value.get_mpz_t());
    return sgn(_Value) > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::uint64_t LargeNumber::to_uint() const {
    // An unsigned result has no room below zero, so negative numbers give 0; values too large give
    // the maximum.
    if (sgn(_Value) < 0) return 0;
    if (mpz_fits_ulong_p(_Value.get_mpz_t())) return mpz_get_ui(_Value.get_mpz_t());
    return std::numeric_limits<std::uint64_t>::max();
}

double LargeNumber::to_double() const {
    // Finite doubles end just below 2^1024, so anything longer than 1024 bits becomes infinity
    // with the number's sign. mpz_get_d truncates, so a number of exactly 1024 bits still comes
    // out finite.
    if (Bits(_Value) > 1024) return sgn(_Value) > 0 ? HUGE_VAL : -HUGE_VAL;
    return mpz_get_d(_Value.get_mpz_t());
}

// Digits are cut, not rounded, and missing ones are filled with zeros: 12999 with 2 decimals gives
// 1.29e4, and 5 gives 5.00e0.
std::string LargeNumber::to_scientific_notation(int decimals) const {
    decimals = std::clamp(decimals, 0, 10000);
    // The sign is left out of the digits so that their count minus one is the exponent and
    // digits[0] is the leading digit.
    std::string digits = sgn(_Value) < 0 ? mpz_class(-_Value).get_str() : _Value.get_str();
    const std::size_t exponent = digits.size() - 1;
    std::string out;
    out.reserve(static_cast<std::size_t>(decimals) + 24);
    if (sgn(_Value) < 0) out.push_back('-');
    out.push_back(digits[0]);
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 1; i <= decimals; ++i)
            out.push_back(static_cast<std::size_t>(i) < digits.size() ? digits[static_cast<std::size_t>(i)] : '0');
    }
    out.push_back('e');
    out.append(std::to_string(exponent));
    return out;
}

std::uint64_t LargeNumber::bit_length() const { return Bits(_Value); }

// Dividing as a rational gives a usable ratio even where both numbers are too large for a double:
// 10^400 to 10^399 gives 10.
double LargeNumber::ratio_to(const LargeNumber& other) const {
    if (sgn(other._Value) == 0) {
        Logger().Error("Ratio of {} to zero", _Value.get_str());
        return 0.0;
    }
    mpq_class q(_Value, other._Value);
    // GMP's rational functions expect a reduced fraction with a positive denominator, which the
    // two-part constructor does not provide by itself.
    q.canonicalize();
    return q.get_d();
}

// ---- value arithmetic ----

LargeNumber LargeNumber::add(const LargeNumber& other) const { return LargeNumber(_Value + other._Value); }

LargeNumber LargeNumber::add_int(std::int64_t value) const {
    LargeNumber out(*this);
    AddInt(out._Value, value);
    return out;
}

LargeNumber LargeNumber::add_uint(std::uint64_t value) const {
    LargeNumber out(*this);
    mpz_add_ui(out._Value.get_mpz_t(), out._Value.get_mpz_t(), static_cast<unsigned long>(value));
    return out;
}

LargeNumber LargeNumber::subtract(const LargeNumber& other) const { return LargeNumber(_Value - other._Value); }

LargeNumber LargeNumber::subtract_int(std::int64_t value) const {
    LargeNumber out(*this);
    out.mutable_subtract_int(value);
    return out;
}

LargeNumber LargeNumber::subtract_uint(std::uint64_t value) const {
    LargeNumber out(*this);
    mpz_sub_ui(out._Value.get_mpz_t(), out._Value.get_mpz_t(), static_cast<unsigned long>(value));
    return out;
}

LargeNumber LargeNumber::multiply(const LargeNumber& other) const {
    LargeNumber out;
    // A refused product leaves 0 in out, so the return value needs no check here.
    Multiply(out._Value, _Value, other._Value);
    return out;
}

LargeNumber LargeNumber::multiply_int(std::int64_t value) const {
    LargeNumber out(*this);
    MultiplyInt(out._Value, value);
    return out;
}

LargeNumber LargeNumber::multiply_uint(std::uint64_t value) const {
    LargeNumber out(*this);
    MultiplyUint(out._Value, value);
    return out;
}

// The factor is a plain multiplier, so 1.5 means one and a half times. The result follows the
// double's exact value, not its decimal spelling: 100 by 0.29 gives 28, because the nearest double
// lies slightly below 0.29.
LargeNumber LargeNumber::multiply_percent(double factor) const {
    if (!std::isfinite(factor)) {
        Logger().Error("Multiplying {} by a non-finite factor", _Value.get_str());
        return LargeNumber();
    }
    // As a fraction 1.5 is 3/2, so 7 becomes 7 x 3 = 21, then 21 / 2 = 10 after truncation.
    const mpq_class exact(factor); // every finite double is an exact rational
    mpz_class out;
    if (!Multiply(out, _Value, exact.get_num())) return LargeNumber();
    mpz_tdiv_q(out.get_mpz_t(), out.get_mpz_t(), exact.get_den().get_mpz_t());
    return LargeNumber(std::move(out));
}

LargeNumber LargeNumber::divide(const LargeNumber& divisor) const {
    LargeNumber out;
    Divide(out._Value, _Value, divisor._Value);
    return out;
}

LargeNumber LargeNumber::divide_int(std::int64_t divisor) const {
    LargeNumber out;
    Divide(out._Value, _Value, FromInt(divisor));
    return out;
}

LargeNumber LargeNumber::divide_uint(std::uint64_t divisor) const {
    LargeNumber out;
    Divide(out._Value, _Value, FromUint(divisor));
    return out;
}

LargeNumber LargeNumber::divide_float(double divisor) const {
    if (std::isinf(divisor)) return LargeNumber(); // the exact quotient is below one
    if (std::isnan(divisor) || divisor == 0.0) {
        Logger().Error("Division by {}: {} / {}", divisor == 0.0 ? "zero" : "not-a-number", _Value.get_str(), divisor);
        return LargeNumber();
    }
    // Dividing by a fraction multiplies by its denominator and divides by its numerator: 7 / 2.5
    // is 7 x 2 / 5 = 2. A negative divisor carries its sign in the numerator.
    const mpq_class exact(divisor);
    mpz_class out;
    if (!Multiply(out, _Value, exact.get_den())) return LargeNumber();
    Divide(out, out, exact.get_num());
    return LargeNumber(std::move(out));
}

LargeNumber LargeNumber::tenth_at_least_one() const {
    mpz_class out;
    mpz_tdiv_q_ui(out.get_mpz_t(), _Value.get_mpz_t(), 10);
    // The floor of 1 also covers zero and negative numbers: 25 gives 2, while 9, 0 and -50 give 1.
    if (out < 1) out = 1;
    return LargeNumber(std::move(out));
}

LargeNumber LargeNumber::remainder(const LargeNumber& divisor) const {
    if (sgn(divisor._Value) == 0) {
        Logger().Error("Remainder of division by zero: {} % 0", _Value.get_str());
        return LargeNumber();
    }
    mpz_class out;
    // The remainder takes the sign of the dividend, matching the truncating division: -7 by 3 is
    // -2 with remainder -1.
    mpz_tdiv_r(out.get_mpz_t(), _Value.get_mpz_t(), divisor._Value.get_mpz_t());
    return LargeNumber(std::move(out));
}

// Negative exponents are settled first, and those that fit 64 bits go to power_uint. Beyond that
// only the bases 0, 1 and -1 have a result small enough to hold, and for -1 just the exponent's
// parity matters.
LargeNumber LargeNumber::power(const LargeNumber& exponent) const {
    if (sgn(exponent._Value) < 0) return LargeNumber(PowerNegative(_Value, mpz_odd_p(exponent._Value.get_mpz_t())));
    if (mpz_fits_ulong_p(exponent._Value.get_mpz_t())) return power_uint(mpz_get_ui(exponent._Value.get_mpz_t()));
    if (Bits(_Value) <= 1) { // 0, 1, -1
        if (_Value == -1) return LargeNumber(mpz_odd_p(exponent._Value.get_mpz_t()) ? -1 : 1);
        return LargeNumber(_Value);
    }
    Logger().Error("Power result too large: exponent {}", exponent._Value.get_str());
    return LargeNumber();
}

LargeNumber LargeNumber::power_uint(std::uint64_t exponent) const { return LargeNumber(PowerUint(_Value, exponent)); }

LargeNumber LargeNumber::power_float(double exponent) const {
    if (!std::isfinite(exponent)) {
        Logger().Error("Power of {} with a non-finite exponent", _Value.get_str());
        return LargeNumber();
    }
    // A whole exponent takes the integer path, which is exact and also accepts negative bases;
    // only fractional ones go on to MPFR.
    if (exponent == std::trunc(exponent)) {
        if (exponent >= 0.0) {
            // The literal is 2^64, the first double the cast to a 64-bit integer could not hold,
            // so from there on the exponent travels as a LargeNumber.
            if (exponent >= 18446744073709551616.0) return power(from_double(exponent));
            return power_uint(static_cast<std::uint64_t>(exponent));
        }
        // fmod keeps the sign and gives -1 for an odd negative exponent, so the test is against 0
        // and not against 1.
        return LargeNumber(PowerNegative(_Value, std::fmod(exponent, 2.0) != 0.0));
    }
    if (sgn(_Value) < 0) {
        Logger().Error("Power of the negative number {} with the fractional exponent {}", _Value.get_str(), exponent);
        return LargeNumber();
    }
    if (sgn(_Value) == 0) {
        if (exponent < 0.0) Logger().Error("Zero to a negative power");
        return LargeNumber();
    }
    if (_Value == 1) return LargeNumber(1);
    // Enough precision that the integer part of the result is exact before rounding.
    const double resultBits = static_cast<double>(Bits(_Value)) * std::fabs(exponent);
    if (resultBits > static_cast<double>(MaxResultBits)) {
        Logger().Error("Power result too large: {} bits of base to the power {}", Bits(_Value), exponent);
        return LargeNumber();
    }
    // The estimated size of the result plus 64 bits leaves room for the part after the point: 2 to
    // the power 0.5 is 2 bits x 0.5 = 1, so 65 bits.
    const auto precision = static_cast<mpfr_prec_t>(std::max(resultBits, 0.0) + 64.0);
    mpfr_t base, real, power;
    mpfr_init2(base, precision);
    mpfr_init2(real, 53); // a double fits exactly
    mpfr_init2(power, precision);
    mpfr_set_z(base, _Value.get_mpz_t(), MPFR_RNDN);
    mpfr_set_d(real, exponent, MPFR_RNDN);
    mpfr_pow(power, base, real, MPFR_RNDN);
    // Rounds to the nearest whole number, halves away from zero, where the divisions truncate: 2
    // to the power 1.5 is about 2.83 and gives 3. The value is whole afterwards, so mpfr_get_z has
    // nothing left to round.
    mpfr_round(power, power);
    mpz_class out;
    mpfr_get_z(out.get_mpz_t(), power, MPFR_RNDN);
    // An mpfr_t has no destructor, so each init2 above needs its clear here; a return added in
    // between would leak.
    mpfr_clear(base);
    mpfr_clear(real);
    mpfr_clear(power);
    return LargeNumber(std::move(out));
}

// The leading :: reaches GMP's abs, which the member of the same name would otherwise hide.
LargeNumber LargeNumber::abs() const { return LargeNumber(::abs(_Value)); }

LargeNumber LargeNumber::min(const LargeNumber& a, const LargeNumber& b) { return a.is_less_or_equal(b) ? a : b; }

LargeNumber LargeNumber::max(const LargeNumber& a, const LargeNumber& b) { return a.is_greater_or_equal(b) ? a : b; }

LargeNumber LargeNumber::max_int(std::int64_t value) const {
    return mpz_cmp_si(_Value.get_mpz_t(), static_cast<long>(value)) >= 0 ? *this : from_int(value);
}

LargeNumber LargeNumber::max_zero() const { return sgn(_Value) >= 0 ? *this : LargeNumber(); }

LargeNumber LargeNumber::clamp(const LargeNumber& low, const LargeNumber& high) const {
    // The lower bound is tested first. If low lies above high, a value below low gives low and any
    // other gives high.
    if (is_less_than(low)) return low;
    if (is_greater_than(high)) return high;
    return *this;
}

LargeNumber LargeNumber::half() const {
    LargeNumber out;
    // This shift truncates toward zero like a division by 2: -7 gives -3.
    mpz_tdiv_q_2exp(out._Value.get_mpz_t(), _Value.get_mpz_t(), 1);
    return out;
}

LargeNumber LargeNumber::doubled() const {
    LargeNumber out;
    mpz_mul_2exp(out._Value.get_mpz_t(), _Value.get_mpz_t(), 1);
    return out;
}

LargeNumber LargeNumber::increment() const { return add_uint(1); }

LargeNumber LargeNumber::decrement() const { return subtract_uint(1); }

// ---- in place ----

bool LargeNumber::mutable_add(const LargeNumber& other) {
    if (!CanChange()) return false;
    _Value += other._Value;
    return true;
}

bool LargeNumber::mutable_add_int(std::int64_t value) {
    if (!CanChange()) return false;
    AddInt(_Value, value);
    return true;
}

bool LargeNumber::mutable_add_uint(std::uint64_t value) {
    if (!CanChange()) return false;
    mpz_add_ui(_Value.get_mpz_t(), _Value.get_mpz_t(), static_cast<unsigned long>(value));
    return true;
}

bool LargeNumber::mutable_subtract(const LargeNumber& other) {
    if (!CanChange()) return false;
    _Value -= other._Value;
    return true;
}

bool LargeNumber::mutable_subtract_int(std::int64_t value) {
    if (!CanChange()) return false;
    // The mirror of AddInt: subtracting a negative value adds its magnitude.
    if (value >= 0) mpz_sub_ui(_Value.get_mpz_t(), _Value.get_mpz_t(), static_cast<unsigned long>(value));
    else mpz_add_ui(_Value.get_mpz_t(), _Value.get_mpz_t(), 0UL - static_cast<unsigned long>(value));
    return true;
}

bool LargeNumber::mutable_subtract_uint(std::uint64_t value) {
    if (!CanChange()) return false;
    mpz_sub_ui(_Value.get_mpz_t(), _Value.get_mpz_t(), static_cast<unsigned long>(value));
    return true;
}

bool LargeNumber::mutable_multiply(const LargeNumber& other) {
    if (!CanChange()) return false;
    // False has two meanings here: after a refusal by CanChange the value is untouched, while
    // after a product past the limit it has become 0.
    return Multiply(_Value, _Value, other._Value);
}

bool LargeNumber::mutable_multiply_int(std::int64_t value) {
    if (!CanChange()) return false;
    return MultiplyInt(_Value, value);
}

bool LargeNumber::mutable_divide(const LargeNumber& divisor) {
    if (!CanChange()) return false;
    // As with the multiplication, a failed division has an effect: dividing by zero returns false
    // and leaves the number at 0.
    return Divide(_Value, _Value, divisor._Value);
}

bool LargeNumber::mutable_divide_int(std::int64_t divisor) {
    if (!CanChange()) return false;
    return Divide(_Value, _Value, FromInt(divisor));
}

bool LargeNumber::mutable_increment() { return mutable_add_uint(1); }

bool LargeNumber::mutable_decrement() { return mutable_subtract_uint(1); }

bool LargeNumber::mutable_set_zero() {
    if (!CanChange()) return false;
    _Value = 0;
    return true;
}

bool LargeNumber::halve() {
    if (!CanChange()) return false;
    mpz_tdiv_q_2exp(_Value.get_mpz_t(), _Value.get_mpz_t(), 1);
    return true;
}

bool LargeNumber::mutable_double() {
    if (!CanChange()) return false;
    mpz_mul_2exp(_Value.get_mpz_t(), _Value.get_mpz_t(), 1);
    return true;
}

bool LargeNumber::is_at_most_int64_max() const {
    // Only the upper end is tested, so a negative number of any size gives true.
    return mpz_cmp_si(_Value.get_mpz_t(), std::numeric_limits<long>::max()) <= 0;
}
