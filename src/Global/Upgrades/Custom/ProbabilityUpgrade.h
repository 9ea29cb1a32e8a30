// Better chest odds: each level drains a share of the Common odds into the rarer ones.
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class ProbabilityUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 20;

    ProbabilityUpgrade();

    void ApplyUpgrade() override;
    // The drain total of a level (-1: the current one): 0 at level 0, else the sum of the
    // steps of levels 0 to the level (at most the last row).
    double CalculateAmountDrained(int level = -1) const;
    std::string GetFormattedDescription(bool preview_next_level = false) const override;

    // The chest odds by quality (Common, Uncommon, Rare, VeryRare, SuperRare) for a drain
    // total: the drain leaves Common and is shared out 0.4 / 0.3 / 0.2 / 0.1; the base odds
    // for a drain of 0 or of 0.75 and more.
    static std::array<double, 5> OddsForDrain(double drained);
    static constexpr std::array<double, 5> BaseOdds = {0.75, 0.15, 0.06, 0.035, 0.005};
    static constexpr std::array<double, 4> DrainShares = {0.4, 0.3, 0.2, 0.1};
    static constexpr std::array<const char*, 5> QualityColors = {"#f2f2f2", "#46c730", "#34aad9", "#9b56db", "#ffdb82"};

    // Price of each level; row 0 is never paid.
    static constexpr std::array<std::int64_t, 21> Prices = {
    0, 1000, 5000, 20000, 50000, 100000, 250000, 500000, 750000, 1000000,
    1500000, 2000000, 3000000, 4000000, 5000000, 7500000, 10000000, 15000000, 25000000, 35000000,
    50000000,
    };

    // The share of the Common odds that each level adds to the drain.
    static constexpr std::array<double, 21> DrainSteps = {
    0.0, 0.01, 0.0175, 0.0175, 0.0175, 0.02, 0.025, 0.025, 0.025, 0.03,
    0.03, 0.03, 0.03, 0.035, 0.035, 0.035, 0.04, 0.04, 0.045, 0.05,
    0.06,
    };

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
