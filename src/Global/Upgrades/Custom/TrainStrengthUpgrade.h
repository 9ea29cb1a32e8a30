// Damage and knockback of the train's own hits, 10 % a level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class TrainStrengthUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 15;

    TrainStrengthUpgrade();

    void ApplyUpgrade() override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 16> Prices = {
    0, 50, 300, 600, 1000, 5000, 10000, 50000, 100000, 250000,
    500000, 1000000, 2000000, 5000000, 15000000, 50000000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
