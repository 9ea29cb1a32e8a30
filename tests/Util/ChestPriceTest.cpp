// The chest price curve: single prices across every stretch of the curve, priced runs (exact
// for short ones, by stretches for long ones), the series sums, the allocation-free form the
// all-in loop uses, and pricing from many threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Random.h"
#include "Util/ChestPrice.h"

namespace {
LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }
// Takes totals as text because the largest one here has 58 digits, far past a 64-bit integer.
LargeNumber Digits(const char* text) { return LargeNumber::from_string(text); }

struct SingleCase {
    std::int64_t opened;
    std::int64_t price;
};
const std::vector<SingleCase>& SingleCases() {
    static const std::vector<SingleCase> cases = {
        {0, 5},
        {1, 5},
        {2, 20},
        {3, 40},
        {4, 69},
        {5, 102},
        {10, 375},
        {100, 35'205},
        {1'000, 3'502'005},
        {50'000, 8'750'100'005},
        {50'001, 8'750'450'010},
        {60'000, 17'600'120'005},
        {99'999, 659'962'000'755},
        {100'000, 660'000'200'005},
        {100'001, 660'000'900'010},
        {110'000, 667'355'220'005},
        {1'000'000, 4'125'892'100'005},
    };
    return cases;
}
} // namespace

TEST(ChestPriceTest, SinglePricesAcrossTheCurve) {
    for (const SingleCase& c : SingleCases()) {
        EXPECT_EQ(ChestPrice::CalculateChestPrice(N(c.opened)), N(c.price)) << "opened " << c.opened;
        // A skipped count changes nothing.
        EXPECT_EQ(ChestPrice::CalculateChestPrice(N(c.opened), N(123'456)), N(c.price)) << "opened " << c.opened;
    }
}

TEST(ChestPriceTest, PricesAreFreshValuesThatCallersMayChange) {
    LargeNumber first = ChestPrice::CalculateChestPrice(N(1));
    // Changes the returned value in place. If it shared storage with a price kept inside
    // ChestPrice, the next call would answer 1,005 instead of 5.
    ASSERT_TRUE(first.mutable_add_int(1000));
    EXPECT_EQ(ChestPrice::CalculateChestPrice(N(1)), N(5));
    EXPECT_EQ(ChestPrice::BaseChestPrice(), N(5));
}

TEST(ChestPriceTest, PricedRuns) {
    // A run covers the chests opened + 1 to opened + count, so {0, 4} is 5 + 20 + 40 + 69 = 134.
    // With exact set, runs of up to 1,000 chests are summed one by one; 1,001 is already priced by
    // stretches. Zero and negative counts cost nothing in either mode.
    struct Case {
        std::int64_t opened;
        std::int64_t count;
        bool exact;
        const char* total;
    };
    const std::vector<Case> cases = {
        {0, 0, true, "0"},
        {0, -5, true, "0"},
        {40, -1, false, "0"},
        {0, 1, true, "5"},
        {0, 3, true, "65"},
        {0, 4, true, "134"},
        {0, 1'000, true, "1169422990"},
        {0, 1'001, true, "1172932249"}, // by stretches: the exact sum is 1,172,932,000
        {0, 3, false, "65"},
        {0, 10, false, "1496"}, // the exact sum is 1,495
        {1, 2'000, true, "9358364494"},
        {3, 2'000, true, "9386442500"},
        {108'000, 5'000, true, "3338761914483159"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChestPrice::CalculateBulkChestPrice(N(c.opened), N(c.count), c.exact), Digits(c.total))
            << "opened " << c.opened << ", count " << c.count << (c.exact ? "" : ", by stretches");
}

TEST(ChestPriceTest, ShortRunsAreTheSumOfSinglePrices) {
    // The starts near 50,000, 100,000 and 110,000 make the 20 chests straddle those counts: 49,990
    // covers 49,991 to 50,010.
    for (const std::int64_t opened : {0, 1, 2, 3, 49'990, 99'995, 109'995, 5'000'000}) {
        LargeNumber sum;
        // Starts at 1 because the first chest of a run is priced at opened + 1, not at opened.
        for (int j = 1; j <= 20; ++j) sum.mutable_add(ChestPrice::CalculateChestPrice(N(opened + j)));
        EXPECT_EQ(ChestPrice::CalculateBulkChestPrice(N(opened), N(20)), sum) << "opened " << opened;
    }
}

TEST(ChestPriceTest, LongRunsLieJustAboveTheExactSum) {
    // Across the damped stretch's change to its limit: 5,000 chests from 108,001.
    LargeNumber exact;
    for (int j = 1; j <= 5'000; ++j) exact.mutable_add(ChestPrice::CalculateChestPrice(N(108'000 + j)));
    EXPECT_EQ(exact, Digits("3338745883613422"));
    // PricedRuns has this run at 3,338,761,914,483,159, about 5 millionths above the exact sum.
    EXPECT_GT(ChestPrice::CalculateBulkChestPrice(N(108'000), N(5'000)), exact);

    // Every stretch in one run, from chest 1 to 200,000: a few millionths above the exact sum.
    LargeNumber all;
    for (int n = 1; n <= 200'000; ++n) all.mutable_add(ChestPrice::CalculateChestPrice(N(n)));
    const LargeNumber priced = ChestPrice::CalculateBulkChestPrice(N(0), N(200'000));
    EXPECT_GE(priced, all);
    // Subtracts as LargeNumber before converting, since the difference of two rounded doubles
    // would lose low digits. The limit allows 20 millionths.
    EXPECT_LT(priced.subtract(all).to_double() / all.to_double(), 2e-5);
}

TEST(ChestPriceTest, AHugeRunIsPricedInClosedForm) {
    // 3^40 chests from the start: far beyond any count that could be summed chest by chest.
    const LargeNumber count = LargeNumber::three().power_uint(40);
    // 3^40 is about 1.2 × 10^19, past a signed 64-bit count, hence the power call. The total
    // agrees with the sum of the 3.5 n² term: 3.5 / 3 × count³ is about 2.0965 × 10^57.
    EXPECT_EQ(ChestPrice::CalculateBulkChestPrice(N(0), count),
              Digits("2096512016566836486459598796754277311704379649380619486541"));
}

TEST(ChestPriceTest, SeriesSums) {
    struct Case {
        std::int64_t first, last;
    };
    // In {50, 49} and {10, 3} the last term lies before the first: the loop below adds nothing, so
    // the closed forms must give 0 rather than a negative sum. Ranges that start above 1 check
    // that the terms before the first are left out. {1, 10} gives 55, 385 and 3,025.
    for (const Case c : std::vector<Case>{{1, 1}, {1, 10}, {2, 2}, {3, 17}, {50, 49}, {10, 3}, {1, 1'000}, {999, 2'500}}) {
        std::int64_t s1 = 0, s2 = 0, s3 = 0;
        for (std::int64_t m = c.first; m <= c.last; ++m) {
            s1 += m;
            s2 += m * m;
            s3 += m * m * m;
        }
        EXPECT_EQ(ChestPrice::SumArithmeticSeriesBig(N(c.first), N(c.last)), N(s1)) << c.first << ".." << c.last;
        EXPECT_EQ(ChestPrice::SumSquaresSeriesBig(N(c.first), N(c.last)), N(s2)) << c.first << ".." << c.last;
        EXPECT_EQ(ChestPrice::SumCubesSeriesBig(N(c.first), N(c.last)), N(s3)) << c.first << ".." << c.last;
    }
}

TEST(ChestPriceTest, MachineIntegerFormAgreesWithTheLargeNumberForm) {
    // 1.0 and 0.0 are the ends of the accepted range. The thirds and 0.1 + 0.2 have no exact
    // binary form, so a different rounding in the two forms would show here.
    const std::vector<double> factors = {1.0, 0.85, 0.77, 1.0 / 3.0, 0.01, 0.1 + 0.2, 0.0};
    std::vector<std::int64_t> counts;
    for (std::int64_t n = 0; n <= 2'000; ++n) counts.push_back(n);
    for (const SingleCase& c : SingleCases()) counts.push_back(c.opened);
    Engine::RandomGenerator random(7);
    for (int i = 0; i < 2'000; ++i) counts.push_back(random.RandiRange(0, 1'000'000'000));
    // The largest count the machine-integer form accepts. Its 3.5 n² term is about 3.5 × 10^18,
    // which still fits a signed 64-bit integer.
    counts.push_back(1'000'000'000);
    for (const double factor : factors)
        for (const std::int64_t n : counts) {
            // Starts at a value that is no price, so a call that returned true without writing a
            // result would fail the comparison.
            std::int64_t price = -1;
            ASSERT_TRUE(ChestPrice::TryCalculateChestPrice(n, factor, price)) << n;
            ASSERT_EQ(N(price), ChestPrice::CalculateChestPrice(N(n)).multiply_percent(factor)) << n << " x " << factor;
        }

    // Refused input must return false and leave the output as it was: counts outside 0 to
    // 1,000,000,000, factors outside 0 to 1, and NaN.
    std::int64_t untouched = 42;
    EXPECT_FALSE(ChestPrice::TryCalculateChestPrice(-1, 1.0, untouched));
    EXPECT_FALSE(ChestPrice::TryCalculateChestPrice(1'000'000'001, 1.0, untouched));
    EXPECT_FALSE(ChestPrice::TryCalculateChestPrice(10, 1.5, untouched));
    EXPECT_FALSE(ChestPrice::TryCalculateChestPrice(10, std::nan(""), untouched));
    EXPECT_FALSE(ChestPrice::TryCalculateChestPrice(10, -0.5, untouched));
    EXPECT_EQ(untouched, 42);
}

TEST(ChestPriceConcurrencyTest, FifteenThreadsPricingAtOnceAgree) {
    const std::vector<std::int64_t> opened = {0, 1, 2, 3, 999, 50'000, 75'000, 100'000, 105'000, 2'000'000};
    // Worked out on one thread before the others start, as the answers to compare with. 2,500
    // chests go by stretches and 700 are summed one by one, so both paths run concurrently.
    std::vector<std::string> expected;
    for (const std::int64_t o : opened) {
        expected.push_back(ChestPrice::CalculateChestPrice(N(o)).to_string());
        expected.push_back(ChestPrice::CalculateBulkChestPrice(N(o), N(2'500)).to_string());
        expected.push_back(ChestPrice::CalculateBulkChestPrice(N(o), N(700)).to_string());
    }
    // Sized before the threads start. Each thread appends just to its own seen[t], so no lock is
    // needed, and the lists are read after the joins.
    std::vector<std::vector<std::string>> seen(15);
    std::vector<std::thread> threads;
    for (int t = 0; t < 15; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (const std::int64_t o : opened) {
                    // The three pushes must keep the order used for expected, because results are
                    // matched by position.
                    seen[t].push_back(ChestPrice::CalculateChestPrice(N(o)).to_string());
                    seen[t].push_back(ChestPrice::CalculateBulkChestPrice(N(o), N(2'500)).to_string());
                    seen[t].push_back(ChestPrice::CalculateBulkChestPrice(N(o), N(700)).to_string());
                }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 15; ++t) {
        ASSERT_EQ(seen[t].size(), expected.size() * 20);
        // Ten counts with three prices each make 30 strings a round, so index 31 is compared with
        // expected[1].
        for (std::size_t i = 0; i < seen[t].size(); ++i) ASSERT_EQ(seen[t][i], expected[i % expected.size()]) << t;
    }
}
