// The chest price curve: the gold price of one chest from the number of chests opened so far
// in the run, and the total price of a run of consecutive chests.
//
// A chest at count n costs 5 + 2n + 35n²/10 (chests 1, 2 and 3 cost 5, 20 and 40); between
// 50,000 and 100,000 a cubic term (n - 50,000)³ × 10 / 2,000 is added; from 100,000 on that
// term stays at its top (625,000,000,000) and a damped term d × x × 10 / 100 grows instead,
// with x = n - 100,000 and d = x × 10,000 / (x + 10,000), which tends to 10,000.
// Every step is whole-number arithmetic, each product formed in full before it is divided
// (truncating toward zero).
//
// Stateless and safe from any thread: the constants are built once (thread-safe static
// initialisation) and only read; every result is a fresh value the caller may change.
// A run longer than DirectSumThresholdInt chests is priced in fixed work, whatever its length.
#pragma once

#include <cstdint>

#include "Util/LargeNumber.h"

class ChestPrice {
public:
    // ---- the curve's constants (never changed; copy before changing one) ----
    static const LargeNumber& BaseChestPrice();                 // 5: chest 1, and the constant term
    static const LargeNumber& DampeningFactor();                // 10,000
    static constexpr std::int64_t DirectSumThresholdInt = 1000; // longest run priced chest by chest

    // The price of the next chest after `chestsOpened` chests. The skipped count is accepted
    // and does not change the price.
    static LargeNumber CalculateChestPrice(const LargeNumber& chestsOpened,
                                           const LargeNumber& chestsSkipped = LargeNumber());

    // The total price of chests opened + 1 .. opened + count. A run of at most
    // DirectSumThresholdInt chests is the exact sum of single prices while `exactForShortRuns`
    // holds; longer runs (and short ones without the flag) are priced by closed forms per
    // stretch of the curve, which truncate once per stretch and so lie slightly above the
    // exact sum. 0 for a count of 0 or less.
    static LargeNumber CalculateBulkChestPrice(const LargeNumber& chestsOpened, const LargeNumber& count,
                                               bool exactForShortRuns = true);

    // Sums of m, m² and m³ over the whole numbers first..last (0 when first > last).
    static LargeNumber SumArithmeticSeriesBig(const LargeNumber& first, const LargeNumber& last);
    static LargeNumber SumSquaresSeriesBig(const LargeNumber& first, const LargeNumber& last);
    static LargeNumber SumCubesSeriesBig(const LargeNumber& first, const LargeNumber& last);

    // CalculateChestPrice(chestsOpened) times the factor's exact value, truncated toward zero,
    // worked out in machine integers without allocating: false (and `price` untouched) when the
    // count is negative or so large that the price might not fit 64 bits, or the factor is not
    // a finite number from 0 to 1. For the all-in's per-chest loop.
    static bool TryCalculateChestPrice(std::int64_t chestsOpened, double factor, std::int64_t& price);
};
