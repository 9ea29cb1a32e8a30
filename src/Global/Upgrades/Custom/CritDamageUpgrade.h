// The critical-hit multiplier, 1.5 and 0.1 more a level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class CritDamageUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 30;

    CritDamageUpgrade();

    void ApplyUpgrade() override;
    // 1.5 + 0.1 x level; -1 means the current level.
    double CalculateValue(int level = -1) const;
    std::string GetFormattedDescription(bool preview_next_level = false) const override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 31> Prices = {
    0, 30, 80, 150, 250, 350, 500, 750, 1250, 2000,
    3000, 4000, 5000, 10000, 20000, 50000, 100000, 200000, 300000, 400000,
    500000, 1000000, 2000000, 3000000, 4000000, 5000000, 7500000, 10000000, 25000000, 50000000,
    100000000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
