// The chance of a pity card in each chest roll; the right-hand relic adds its bonus.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class PityUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 40;

    PityUpgrade();

    void ApplyUpgrade() override;
    // The next level, never past the maximum.
    double GetNextLevelValue() const override;
    // 0.005 x level x 1.25 to the power of the whole tens in the level.
    static double CalculatePityChance(int level);
    std::string GetFormattedDescription(bool preview_next_level = false) const override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 41> Prices = {
    0, 100, 250, 500, 1000, 5000, 15000, 50000, 75000, 100000,
    150000, 225000, 400000, 575000, 800000, 1100000, 2200000, 3000000, 4000000, 5000000,
    7500000, 10000000, 12500000, 15000000, 20500000, 30000000, 40000000, 50000000, 75000000, 100000000,
    250000000, 500000000, 750000000, 1000000000, 2000000000, 3000000000, 4000000000, 5000000000, 10000000000, 25000000000,
    50000000000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
