// Power-ups appear more often, 10 % a level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class PowerUpFrequencyUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 40;

    PowerUpFrequencyUpgrade();

    void ApplyUpgrade() override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 41> Prices = {
    0, 50, 150, 500, 950, 1550, 2250, 5000, 10000, 25000,
    50000, 100000, 250000, 750000, 1250000, 2500000, 5000000, 7500000, 10000000, 15000000,
    20000000, 25000000, 30000000, 35000000, 40000000, 50000000, 60000000, 70000000, 80000000, 90000000,
    100000000, 125000000, 150000000, 250000000, 500000000, 1000000000, 1500000000, 2000000000, 3000000000, 4000000000,
    5000000000,
    };

    // The bonus at each level (0.1 x level).
    static constexpr std::array<double, 41> Bonuses = [] {
        std::array<double, 41> rows{};
        for (int i = 0; i < 41; ++i) rows[static_cast<std::size_t>(i)] = 0.1 * i;
        return rows;
    }();

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
