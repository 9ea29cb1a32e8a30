// Bonus maximum health of the objective.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class CoreHealthUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 30;

    CoreHealthUpgrade();

    void ApplyUpgrade() override;

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 31> Prices = {
    0, 25, 50, 100, 250, 500, 1000, 1500, 2000, 5000,
    10000, 20000, 35000, 50000, 75000, 100000, 200000, 300000, 500000, 700000,
    1000000, 2500000, 5000000, 7500000, 10000000, 25000000, 50000000, 250000000, 1000000000, 50000000000,
    1000000000000,
    };

    // Bonus health at each level: 10 a level to 5, then 75 + 25 a level to 17, then 400 + 50
    // a level.
    static constexpr std::array<std::int64_t, 31> HealthByLevel = {
    0, 10, 20, 30, 40, 50, 75, 100, 125, 150,
    175, 200, 225, 250, 275, 300, 325, 350, 400, 450,
    500, 550, 600, 650, 700, 750, 800, 850, 900, 950,
    1000,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
