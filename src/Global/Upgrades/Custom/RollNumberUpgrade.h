// Cards per chest: three, four, five.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class RollNumberUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 2;

    RollNumberUpgrade();

    void ApplyUpgrade() override;
    std::string GetFormattedDescription(bool preview_next_level = false) const override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 3> Prices = {
    0, 1000000, 100000000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
