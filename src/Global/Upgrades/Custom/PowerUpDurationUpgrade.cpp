/*
 * Reads the duration bonus and the price from tables by level, and publishes the bonus as a
 * fraction in GameVars::PowerUpBonusPercentDuration; level 8 gives 0.4, or 40 %.
 */
#include "Global/Upgrades/Custom/PowerUpDurationUpgrade.h"

#include "Global/GameVars.h"

PowerUpDurationUpgrade::PowerUpDurationUpgrade() : Upgrade("PowerUpDuration", c_MaxLevel, UpgradeValueType::Float, true, 1.0) {}

void PowerUpDurationUpgrade::ApplyUpgrade() {
    GameVars::PowerUpBonusPercentDuration = Value;
}

double PowerUpDurationUpgrade::CalculateLevelValue(int level) const { return Row(std::span<const double>(Bonuses), level); }

std::int64_t PowerUpDurationUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }
