/*
 * Reads the spawn-frequency bonus and the price from tables by level, and publishes the bonus as a
 * fraction in GameVars::PowerUpBonusSpawnFrequency; level 5 gives 0.5, or 50 %.
 */
#include "Global/Upgrades/Custom/PowerUpFrequencyUpgrade.h"

#include "Global/GameVars.h"

PowerUpFrequencyUpgrade::PowerUpFrequencyUpgrade() : Upgrade("PowerUpFrequency", c_MaxLevel, UpgradeValueType::Float, true, 1.0) {}

void PowerUpFrequencyUpgrade::ApplyUpgrade() {
    GameVars::PowerUpBonusSpawnFrequency = Value;
}

double PowerUpFrequencyUpgrade::CalculateLevelValue(int level) const { return Row(std::span<const double>(Bonuses), level); }

std::int64_t PowerUpFrequencyUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }
