// Boss damage: every boss takes 1 % more damage a level.
#pragma once

#include "Global/Upgrades/EliteUpgrade.h"

class BossDamageUpgrade : public EliteUpgrade {
public:
    static constexpr int c_MaxLevel = 100;

    BossDamageUpgrade();

    // BonusBossDamagePercent of the run := the bonus.
    void OnLevelIncreased() override;
    // 0.01 x level.
    double GetValue() const override;
    double GetNextLevelValue() const override;
    // "percent": the bonus as a whole percent (previewed).
    std::string GetFormattedDescription(bool preview = false) const override;

protected:
    void RestoreAfterLoad() override { OnLevelIncreased(); }
};
