// The share cut from every weapon's wait between attacks, 1.25 % a level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class AttackSpeedUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 25;

    AttackSpeedUpgrade();

    void ApplyUpgrade() override;
    // The price row of a level; row 30 past the table (rows 26 to 30 are only ever read as
    // the next price at the maximum).
    static std::int64_t GetCost(int level);

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 31> Prices = {
    0, 50, 250, 500, 1000, 2500, 5000, 10000, 20000, 30000,
    40000, 50000, 100000, 150000, 200000, 250000, 375000, 500000, 1000000, 2500000,
    5000000, 10000000, 15000000, 20000000, 25000000, 30000000, 35000000, 40000000, 45000000, 50000000,
    75000000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
