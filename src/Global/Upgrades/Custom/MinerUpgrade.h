// Miners working for the run, more per level with every tier of ten.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class MinerUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 100;

    MinerUpgrade();

    void ApplyUpgrade() override;
    // Levels count in tiers of ten: a complete tier t adds 10 x t miners, each level of the
    // incomplete tier adds one more than the complete tiers (10 -> 10, 11 -> 12, 100 -> 550).
    static std::int64_t CalculateNumberOfMinersFromLevel(int level);

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 101> Prices = {
    0, 20, 50, 100, 250, 500, 750, 1500, 2250, 2750,
    4000, 6000, 8000, 10000, 12500, 15000, 20000, 30000, 40000, 50000,
    75000, 100000, 150000, 200000, 250000, 300000, 350000, 400000, 450000, 500000,
    600000, 700000, 800000, 900000, 1000000, 1250000, 1500000, 1750000, 2000000, 2250000,
    2500000, 2750000, 3000000, 4000000, 5000000, 6000000, 7000000, 8000000, 9500000, 10000000,
    15000000, 20000000, 25000000, 30000000, 35000000, 40000000, 45000000, 50000000, 55000000, 60000000,
    65000000, 70000000, 75000000, 80000000, 90000000, 100000000, 150000000, 200000000, 250000000, 300000000,
    400000000, 500000000, 600000000, 700000000, 800000000, 900000000, 1000000000, 1500000000, 2000000000, 2500000000,
    3000000000, 3500000000, 4000000000, 4500000000, 5000000000, 5500000000, 6000000000, 6500000000, 7000000000, 7500000000,
    8000000000, 8500000000, 9000000000, 9500000000, 10000000000, 15000000000, 20000000000, 30000000000, 40000000000, 50000000000,
    100000000000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
