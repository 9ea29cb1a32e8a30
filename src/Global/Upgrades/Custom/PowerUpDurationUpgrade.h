// Power-ups last longer, 5 % a level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

// The bonus is a fraction, not a percentage, and comes from a table with as many rows as Prices.
class PowerUpDurationUpgrade : public Upgrade {
public:
    // Last index of both 41-row tables; change their sizes and the loop bound below along with it.
    static constexpr int c_MaxLevel = 40;

    PowerUpDurationUpgrade();

    void ApplyUpgrade() override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 41> Prices = {
    0, 100, 1000, 3000, 6000, 15000, 30000, 45000, 60000, 75000,
    100000, 250000, 500000, 750000, 1000000, 2000000, 3000000, 4000000, 5000000, 7500000,
    10000000, 12500000, 15000000, 17500000, 20000000, 22500000, 25000000, 30000000, 35000000, 40000000,
    45000000, 50000000, 55000000, 60000000, 65000000, 70000000, 75000000, 85000000, 100000000, 150000000,
    250000000,
    };

    // The bonus at each level (0.05 x level).
    static constexpr std::array<double, 41> Bonuses = [] {
        std::array<double, 41> rows{};
        // Runs at compile time; row 0 stays 0 and row 40 comes to 2.0, a bonus of 200 %.
        for (int i = 0; i < 41; ++i) rows[static_cast<std::size_t>(i)] = 0.05 * i;
        return rows;
    }();

protected:
    // Looks the level up in Bonuses.
    double CalculateLevelValue(int level) const override;
    // Looks up the cost of reaching the given level.
    std::int64_t PriceOfLevel(int level) const override;
};
