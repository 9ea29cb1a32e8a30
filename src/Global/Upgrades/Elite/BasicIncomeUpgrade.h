// Basic income: every interval the run earns a share of its current gold, 0.01 % a level.
#pragma once

#include "Global/Upgrades/EliteUpgrade.h"

class GoldTracker;

class BasicIncomeUpgrade : public EliteUpgrade {
public:
    static constexpr int c_MaxLevel = 100;

    BasicIncomeUpgrade();

    // BasicIncome of the run := the share.
    void OnLevelIncreased() override;
    // 0.0001 x level.
    double GetValue() const override;
    double GetNextLevelValue() const override;
    // "percent" (two decimals, previewed) and "seconds" (the interval, never previewed), and
    // the gold-per-minute line of the game scene's basic-income meter.
    std::string GetFormattedDescription(bool preview = false) const override;
    // A new line and the gold per minute the meter reads, when the upgrade has a level and
    // the meter reads more than nothing; else empty.
    std::string GetGoldPerMinuteFormatted(const GoldTracker* meter) const;

protected:
    void RestoreAfterLoad() override { OnLevelIncreased(); }
};
