// Shop level: chests roll carriages one star higher a level, every chest counts as 3^level
// chests, and the train raises its carriages below the new star level.
#pragma once

#include <cstdint>

#include "Global/Upgrades/EliteUpgrade.h"

class ShopLevelUpgrade : public EliteUpgrade {
public:
    ShopLevelUpgrade();

    // ShopLevel := level + 1 and ChestPriceIncreaseFactor := 3^level; at the end of the
    // frame the train raises every carriage below the shop level (celebrating the first).
    void OnLevelIncreased() override;
    double GetValue() const override;
    double GetNextLevelValue() const override;
    // "level", "next_level" and "cost" (3^level), the cost's preview in red.
    std::string GetFormattedDescription(bool preview = false) const override;

    // 3 to the power of the level (none or a negative one: the current level), the level
    // clamped to 0..5, so the factor never exceeds 243.
    std::int64_t GetChestPriceIncreaseFactor(int level = -1) const;
    // The registry's instance asked for the factor.
    static std::int64_t CalculateChestPriceIncreaseFactor(int level = -1);

protected:
    void RestoreAfterLoad() override { OnLevelIncreased(); }
};
