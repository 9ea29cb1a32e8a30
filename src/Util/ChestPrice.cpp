/*
 * Prices chests by their running number on a curve in stretches: three fixed prices, a quadratic,
 * a cubic term added above 50,000, and from 100,000 that term frozen plus a damped one. The curve
 * is worked out in three ways that must be changed together: one chest in LargeNumber, a run of
 * chests through closed-form sums, and one chest in plain integers with a factor applied. The run
 * cuts its range at the stretch borders and sums each part with the series helpers.
 */
#include "Util/ChestPrice.h"

#include <cmath>

namespace {
// The curve's constants, built once on first use and never changed.

struct Constants {
    // Serves both as the first chest's price and as the constant term of the curve.
    LargeNumber BaseChestPrice = LargeNumber::from_int(5, false);
    LargeNumber SecondChest = LargeNumber::from_int(20, false);
    LargeNumber ThirdChest = LargeNumber::from_int(40, false);
    LargeNumber LinearFactor = LargeNumber::from_int(2, false);
    LargeNumber GrowthFactor = LargeNumber::from_int(35, false);
    LargeNumber DivisionFactor = LargeNumber::from_int(10, false);
    LargeNumber CubicTrigger = LargeNumber::from_int(50'000, false);
    LargeNumber CubicFactor = LargeNumber::from_int(10, false);
    LargeNumber CubicDivisor = LargeNumber::from_int(2'000, false);
    LargeNumber C100k = LargeNumber::from_int(100'000, false);
    LargeNumber DampeningFactor = LargeNumber::from_int(10'000, false);
    LargeNumber CorrectedCubicDivisorForExcess = LargeNumber::from_int(100, false);
    // The cubic term at its top, (100,000 - 50,000)³ × 10 / 2,000.
    LargeNumber FrozenCubicTerm = LargeNumber::from_int(625'000'000'000, false);
    // The damped term with d at its limit: 10,000 × 10 / 100.
    LargeNumber DampedLimitFactor = LargeNumber::from_int(1'000, false);
};

const Constants& C() {
    static const Constants constants;
    return constants;
}

// Integer twins of CubicTrigger and C100k above; each pair must stay equal.
constexpr std::int64_t CubicTriggerInt = 50'000;
constexpr std::int64_t C100kInt = 100'000;
// Chests from here on take the damped term at its limit in a priced run.
constexpr std::int64_t DampedLimitStartInt = 110'000;
// Counts up to here price within 64 bits (3.5 × 10^18 at the top).
constexpr std::int64_t SmallCountLimit = 1'000'000'000;

// 5 × count + 2 × (sum of the chest numbers) + 35 × (sum of their squares) / 10 over first..last.
LargeNumber QuadraticPiece(const LargeNumber& first, const LargeNumber& last) {
    // The division by 10 is made once on the whole sum, not per chest. Where dividing drops
    // fractions the two can differ: chests 5 to 7 give 15 + 36 + 385 = 436 here, but 102 + 143 +
    // 190 = 435 singly.
    const Constants& c = C();
    LargeNumber total = last.subtract(first).increment().multiply(c.BaseChestPrice);
    total.mutable_add(ChestPrice::SumArithmeticSeriesBig(first, last).multiply(c.LinearFactor));
    total.mutable_add(ChestPrice::SumSquaresSeriesBig(first, last).multiply(c.GrowthFactor).divide(c.DivisionFactor));
    return total;
}

// m(m + 1)(2m + 1) / 6, and 0 for m of 0 or less.
LargeNumber SquaresUpTo(const LargeNumber& m) {
    if (m.is_less_or_equal_zero()) return LargeNumber();
    // For m = 3: 3 × 4 × 7 / 6 = 14, which is 1 + 4 + 9.
    return m.multiply(m.increment()).multiply(m.doubled().increment()).divide_int(6);
}

// (m(m + 1) / 2)², and 0 for m of 0 or less.
LargeNumber CubesUpTo(const LargeNumber& m) {
    if (m.is_less_or_equal_zero()) return LargeNumber();
    // One of two neighbouring numbers is even, so halving before squaring loses nothing: m = 3
    // gives 6, and 36 = 1 + 8 + 27.
    const LargeNumber half = m.multiply(m.increment()).half();
    return half.multiply(half);
}
} // namespace

const LargeNumber& ChestPrice::BaseChestPrice() { return C().BaseChestPrice; }
const LargeNumber& ChestPrice::DampeningFactor() { return C().DampeningFactor; }

// `chestsOpened` is the number of the chest being priced, counting itself, unlike in
// CalculateBulkChestPrice, where it is the count before the run. `chestsSkipped` does not affect
// the price.
LargeNumber ChestPrice::CalculateChestPrice(const LargeNumber& chestsOpened, const LargeNumber& chestsSkipped) {
    (void)chestsSkipped;
    const Constants& c = C();
    const LargeNumber& n = chestsOpened;
    if (n.is_one()) return c.BaseChestPrice;
    if (n.is_equal_to(LargeNumber::two())) return c.SecondChest;
    if (n.is_equal_to(LargeNumber::three())) return c.ThirdChest;

    // Chest 4 costs 8 + 5 + 35 × 16 / 10 = 69.
    LargeNumber price = n.multiply(c.LinearFactor);
    price.mutable_add(c.BaseChestPrice);
    price.mutable_add(c.GrowthFactor.multiply(n).multiply(n).divide(c.DivisionFactor));
    if (n.is_greater_than(c.CubicTrigger) && n.is_less_than(c.C100k)) {
        price.mutable_add(n.subtract(c.CubicTrigger).power_uint(3).multiply(c.CubicFactor).divide(c.CubicDivisor));
    } else if (n.is_greater_or_equal(c.C100k)) {
        // The cubic term would reach this same value at chest 100,000, so the price does not jump
        // where the branches meet.
        price.mutable_add(c.FrozenCubicTerm);
        const LargeNumber x = n.subtract(c.C100k);
        const LargeNumber denominator = x.add(c.DampeningFactor);
        // d climbs toward 10,000 without reaching it: x = 10,000 gives 5,000, and the damped term
        // is then 5,000 × 10,000 × 10 / 100 = 5,000,000.
        const LargeNumber d = denominator.is_zero() ? LargeNumber() : x.multiply(c.DampeningFactor).divide(denominator);
        price.mutable_add(d.multiply(x).multiply(c.DivisionFactor).divide(c.CorrectedCubicDivisorForExcess));
    }
    return price;
}

// Prices chests chestsOpened + 1 to chestsOpened + count: 2 opened and a count of 3 means chests
// 3, 4 and 5, or 40 + 69 + 102 = 211. Short runs can be summed chest by chest to match
// CalculateChestPrice. The closed form departs from it from chest 110,000 on, where it takes d at
// its limit: that chest's damped term is 10,000,000 here and 5,000,000 singly.
LargeNumber ChestPrice::CalculateBulkChestPrice(const LargeNumber& chestsOpened, const LargeNumber& count,
                                                bool exactForShortRuns) {
    if (count.is_less_or_equal_zero()) return LargeNumber();
    const Constants& c = C();

    if (exactForShortRuns && count.to_int() <= DirectSumThresholdInt) {
        LargeNumber total;
        LargeNumber n = chestsOpened;
        for (std::int64_t j = count.to_int(); j > 0; --j) {
            n.mutable_increment();
            total.mutable_add(CalculateChestPrice(n));
        }
        return total;
    }

    // From here on `s` is the first chest not yet priced and `e` the last one wanted. Each stretch
    // adds its part and moves `s` past its own end, so no chest is counted twice.
    LargeNumber s = chestsOpened.increment();
    const LargeNumber e = chestsOpened.add(count);
    LargeNumber total;

    // Chests 1, 2 and 3 lie off the curve and are priced singly.
    const LargeNumber* firstThree[] = {&c.BaseChestPrice, &c.SecondChest, &c.ThirdChest};
    for (int number = 1; number <= 3; ++number) {
        if (s.is_greater_than(e)) return total;
        // `s` advances in step with the loop: a run starting at chest 2 skips the first pass and
        // matches the next two, while one starting at 4 matches none.
        if (s.is_equal_to(LargeNumber::from_int(number))) {
            total.mutable_add(*firstThree[number - 1]);
            s.mutable_increment();
        }
    }
    if (s.is_greater_than(e)) return total;

    // The quadratic stretch, up to chest 50,000.
    if (s.is_less_or_equal(c.CubicTrigger)) {
        const LargeNumber last = LargeNumber::min(e, c.CubicTrigger);
        total.mutable_add(QuadraticPiece(s, last));
        s = last.increment();
        if (s.is_greater_than(e)) return total;
    }

    // The cubic stretch, up to chest 99,999.
    const LargeNumber lastCubic = c.C100k.decrement();
    if (s.is_less_or_equal(lastCubic)) {
        const LargeNumber last = LargeNumber::min(e, lastCubic);
        total.mutable_add(QuadraticPiece(s, last));
        // The cubic term counts from chest 50,000, so the numbers are shifted: chests 50,001 to
        // 50,003 sum the cubes of 1 to 3. The stretch before has moved `s` past 50,000, so the
        // shifted series starts at 1 or later.
        const LargeNumber cubes = SumCubesSeriesBig(s.subtract(c.CubicTrigger), last.subtract(c.CubicTrigger));
        total.mutable_add(cubes.multiply(c.CubicFactor).divide(c.CubicDivisor));
        s = last.increment();
        if (s.is_greater_than(e)) return total;
    }

    // The top stretch: the frozen cubic term and the damped term.
    total.mutable_add(QuadraticPiece(s, e));
    total.mutable_add(e.subtract(s).increment().multiply(c.FrozenCubicTerm));
    // Chest by chest below 110,000 (at most 10,000 steps, on 64-bit integers: x < 10,000).
    const LargeNumber limitStart = LargeNumber::from_int(DampedLimitStartInt);
    if (s.is_less_than(limitStart)) {
        const std::int64_t from = s.to_int() - C100kInt;
        const std::int64_t to = LargeNumber::min(e, limitStart.decrement()).to_int() - C100kInt;
        std::int64_t damped = 0;
        for (std::int64_t x = from; x <= to; ++x) {
            // The divisions come in the same order as in TryCalculateChestPrice, so both truncate
            // alike. Each step adds less than 5,000,000, which keeps the whole sum below 5 ×
            // 10^10.
            const std::int64_t d = x * 10'000 / (x + 10'000);
            damped += d * x * 10 / 100;
        }
        total.mutable_add_int(damped);
    }
    // From 110,000 on, d at its limit: 1,000 × x.
    const LargeNumber first = LargeNumber::max(s, limitStart);
    if (first.is_less_or_equal(e))
        total.mutable_add(SumArithmeticSeriesBig(first.subtract(c.C100k), e.subtract(c.C100k)).multiply(c.DampedLimitFactor));
    return total;
}

LargeNumber ChestPrice::SumArithmeticSeriesBig(const LargeNumber& first, const LargeNumber& last) {
    if (first.is_greater_than(last)) return LargeNumber();
    // Of the length and the sum of the ends, one is even, so the halving is exact: 4 to 6 gives 3
    // × 10 / 2 = 15.
    return last.subtract(first).increment().multiply(first.add(last)).half();
}

LargeNumber ChestPrice::SumSquaresSeriesBig(const LargeNumber& first, const LargeNumber& last) {
    if (first.is_greater_than(last)) return LargeNumber();
    // The sum up to `last` less the sum before `first`: 4 to 5 gives 55 - 14 = 41. Starting at 1
    // or lower, there is nothing to take off.
    LargeNumber sum = SquaresUpTo(last);
    if (first.is_greater_than(LargeNumber::one())) sum.mutable_subtract(SquaresUpTo(first.decrement()));
    return sum;
}

LargeNumber ChestPrice::SumCubesSeriesBig(const LargeNumber& first, const LargeNumber& last) {
    if (first.is_greater_than(last)) return LargeNumber();
    LargeNumber sum = CubesUpTo(last);
    if (first.is_greater_than(LargeNumber::one())) sum.mutable_subtract(CubesUpTo(first.decrement()));
    return sum;
}

// The 64-bit route: the price of chest `chestsOpened` times `factor`, rounded down. On false,
// `price` is left untouched. A count of 0 is accepted and follows the general formula to a base of
// 5.
bool ChestPrice::TryCalculateChestPrice(std::int64_t chestsOpened, double factor, std::int64_t& price) {
    if (chestsOpened < 0 || chestsOpened > SmallCountLimit) return false;
    // A factor of at most 1 keeps the result within the unscaled price, which is what lets it fit
    // 64 bits.
    if (!std::isfinite(factor) || factor < 0.0 || factor > 1.0) return false;
    using Wide = __int128;
    // The result fits 64 bits but the steps do not: at the top count 35 × n × n is 3.5 × 10^19,
    // beyond a signed 64-bit integer.
    const Wide n = chestsOpened;
    Wide p;
    if (n == 1) p = 5;
    else if (n == 2) p = 20;
    else if (n == 3) p = 40;
    else {
        p = 5 + 2 * n + 35 * n * n / 10;
        if (n > CubicTriggerInt && n < C100kInt) {
            const Wide y = n - CubicTriggerInt;
            p += y * y * y * 10 / 2'000;
        } else if (n >= C100kInt) {
            p += 625'000'000'000;
            const Wide x = n - C100kInt;
            const Wide d = x * 10'000 / (x + 10'000);
            p += d * x * 10 / 100;
        }
    }
    // The factor's exact value is mantissa × 2^exponent; the product is floored (all of it is
    // non-negative, so this is the truncation).
    if (factor == 0.0) {
        price = 0;
        return true;
    }
    int exponent = 0;
    const double fraction = std::frexp(factor, &exponent);
    // The fraction has at most 53 significant bits, so scaling by 2^53 gives an exact integer. A
    // factor of 0.5 gives mantissa 2^52 and shift 53, and a price of 69 becomes 34. The product
    // needs at most 62 + 53 = 115 bits.
    const auto mantissa = static_cast<unsigned __int128>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent; // at least 52 for a factor of at most 1
    const unsigned __int128 product = static_cast<unsigned __int128>(p) * mantissa;
    // Shifting a 128-bit value by 128 or more is undefined, so tiny factors are answered with the
    // 0 that the shift would stand for.
    price = shift >= 128 ? 0 : static_cast<std::int64_t>(product >> shift);
    return true;
}
