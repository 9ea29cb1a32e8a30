// The gem value: every gem is worth the row of its level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

// Two tables run in parallel here, both indexed by level: Prices says what reaching a level costs
// and GemValues what a gem is then worth. A change to one table's length has to be matched in the
// other.
class GemValueUpgrade : public Upgrade {
public:
    // Also the last valid index of both tables, whose 101 rows cover levels 0 to 100; raising it
    // needs a new row in each.
    static constexpr int c_MaxLevel = 100;

    // Sets Value to 1, matching row 0 of GemValues, so an unbought upgrade still has a gem value.
    GemValueUpgrade();

    // Copies Value into GameVars::GemValue, then has the total gem value recalculated.
    void ApplyUpgrade() override;
    // Value 1 (row 0) and Cost 0.
    void Reset() override;
    // Shows Value with GameVars::BonusGemValue added, so the number can be higher than the table
    // row.
    std::string GetFormattedDescription(bool preview_next_level = false) const override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 101> Prices = {
    0, 10, 50, 100, 200, 300, 400, 500, 1000, 2000,
    3500, 5000, 7500, 10000, 15000, 20000, 25000, 30000, 35000, 40000,
    45000, 50000, 60000, 70000, 80000, 90000, 100000, 125000, 150000, 175000,
    200000, 250000, 300000, 350000, 400000, 450000, 500000, 550000, 600000, 650000,
    700000, 750000, 800000, 850000, 900000, 1000000, 2000000, 3000000, 4000000, 5000000,
    6000000, 7000000, 8000000, 10000000, 12000000, 14000000, 16000000, 18000000, 20000000, 25000000,
    30000000, 35000000, 40000000, 45000000, 50000000, 60000000, 70000000, 80000000, 90000000, 100000000,
    150000000, 200000000, 250000000, 300000000, 400000000, 500000000, 600000000, 700000000, 850000000, 1000000000,
    2000000000, 3000000000, 4000000000, 5000000000, 10000000000, 20000000000, 30000000000, 40000000000, 50000000000, 75000000000,
    100000000000, 200000000000, 300000000000, 400000000000, 500000000000, 600000000000, 700000000000, 800000000000, 900000000000, 1000000000000,
    10000000000000,
    };

    // The gem value at each level.
    static constexpr std::array<std::int64_t, 101> GemValues = {
    1, 2, 3, 4, 5, 6, 8, 10, 12, 14,
    16, 18, 20, 24, 28, 32, 36, 40, 45, 50,
    55, 60, 65, 70, 76, 82, 88, 96, 104, 112,
    120, 130, 140, 150, 175, 200, 225, 250, 275, 300,
    325, 350, 375, 400, 450, 500, 550, 600, 650, 700,
    750, 800, 850, 900, 950, 1000, 1050, 1100, 1200, 1250,
    1300, 1350, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100,
    2200, 2300, 2400, 2500, 2600, 2700, 2800, 2900, 3000, 3100,
    3200, 3300, 3400, 3700, 4000, 4300, 4500, 4700, 5000, 5300,
    9500, 15000, 20000, 30000, 40000, 50000, 75000, 100000, 125000, 150000,
    200000,
    };

protected:
    // Reads GemValues: level 10 gives 16.
    double CalculateLevelValue(int level) const override;
    // Takes the level being bought, not the one held: level 1 costs 10.
    std::int64_t PriceOfLevel(int level) const override;
    // The price of the next level, -1 at the maximum.
    std::int64_t CostAtLevel(int level) const override;
};
