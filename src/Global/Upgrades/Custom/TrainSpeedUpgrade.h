// The train's speed bonus, 20 % a level; priced by 100 x 10^(level - 1).
#pragma once

#include <array>
#include <cstdint>

#include "Global/Upgrades/Upgrade.h"

class TrainSpeedUpgrade : public Upgrade {
public:
    static constexpr int c_MaxLevel = 10;

    TrainSpeedUpgrade();

    void ApplyUpgrade() override;
    // 100 x 10^(level - 1); 0 for level 0; saturates past the 64-bit range.
    static std::int64_t PriceOf(int level);

protected:
    double CalculateLevelValue(int level) const override;
    std::int64_t PriceOfLevel(int level) const override;
};
