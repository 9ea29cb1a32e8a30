/*
 * Supplies the Upgrade base with the values and prices of attack speed levels and writes the
 * current Value to GameVars.
 */
#include "Global/Upgrades/Custom/AttackSpeedUpgrade.h"

#include "Global/GameVars.h"

AttackSpeedUpgrade::AttackSpeedUpgrade() : Upgrade("AttackSpeed", c_MaxLevel, UpgradeValueType::Float, true, 1.0) {}

void AttackSpeedUpgrade::ApplyUpgrade() {
    GameVars::BonusPercentTrainAttackSpeed = Value;
}

// A fraction, not a percentage: level 10 gives 0.125.
double AttackSpeedUpgrade::CalculateLevelValue(int level) const { return 0.0125 * level; }

std::int64_t AttackSpeedUpgrade::PriceOfLevel(int level) const { return GetCost(level); }

std::int64_t AttackSpeedUpgrade::GetCost(int level) { return Row(std::span<const std::int64_t>(Prices), level); }
