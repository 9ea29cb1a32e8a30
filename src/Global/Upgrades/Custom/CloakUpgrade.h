// The chance that a creature's attack on the objective misses, one point a level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class CloakUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 33;

    CloakUpgrade();

    void ApplyUpgrade() override;
    // The next level, never past the maximum.
    double GetNextLevelValue() const override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 34> Prices = {
    0, 25, 50, 100, 250, 500, 1000, 1500, 2000, 5000,
    10000, 20000, 35000, 50000, 75000, 100000, 200000, 300000, 500000, 1000000,
    2000000, 3000000, 4000000, 5000000, 7500000, 10000000, 15000000, 25000000, 50000000, 100000000,
    150000000, 250000000, 500000000, 1000000000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
