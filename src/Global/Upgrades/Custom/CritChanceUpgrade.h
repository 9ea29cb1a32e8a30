// Critical-hit chance added to every carriage, one point a level.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Upgrade.h"

class CritChanceUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 100;

    CritChanceUpgrade();

    void ApplyUpgrade() override;
    // One more point of chance.
    double GetNextLevelValue() const override { return Value + 0.01; }
    std::string GetFormattedDescription(bool preview_next_level = false) const override;

    // Price of each level; row 0 is never paid. Rows 40 to 100 are BaseDamage's.
    static constexpr std::array<std::int64_t, 101> Prices = [] {
        constexpr std::array<std::int64_t, 40> own = {
            0, 50, 100, 200, 400, 800, 1200, 2000, 4000, 8000,
            12000, 20000, 50000, 75000, 150000, 300000, 500000, 700000, 1000000, 1500000,
            2500000, 3500000, 5000000, 7500000, 10000000, 12500000, 17500000, 25000000, 35000000, 50000000,
            65000000, 85000000, 110000000, 150000000, 200000000, 250000000, 300000000, 400000000, 500000000, 600000000,
        };
        std::array<std::int64_t, 101> rows{};
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i < own.size() ? own[i] : BaseDamageUpgrade::Prices[i];
        return rows;
    }();

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
