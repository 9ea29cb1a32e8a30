// Recruitment: the game scene recruits this many miners every interval, and pays each miner a
// level-hundredth more.
#pragma once

#include "Global/Upgrades/EliteUpgrade.h"

class RecruitmentUpgrade : public EliteUpgrade {
public:
    static constexpr int c_MaxLevel = 200;
    static constexpr double RecruitmentIntervalSeconds = 5.0;

    RecruitmentUpgrade();

    // The level (miners recruited per interval).
    double GetValue() const override;
    double GetNextLevelValue() const override;
    // "miners" and "value" (previewed with level + 1), "seconds" (never previewed).
    std::string GetFormattedDescription(bool preview = false) const override;

    // The registry's instance.
    static int GetLevel();
    static int GetMinersToRecruit();
    static double GetGemValueBonusPercent();
};
