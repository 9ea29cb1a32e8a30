/*
 * Gives the Upgrade base a damage value per level and its price row, and copies the current Value
 * to GameVars.
 */
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"

#include "Global/GameVars.h"

BaseDamageUpgrade::BaseDamageUpgrade() : Upgrade("BaseDamage", c_MaxLevel, UpgradeValueType::Int, false, 1.0) {}

void BaseDamageUpgrade::ApplyUpgrade() {
    GameVars::BaseDamage = Value;
}

// Level 7 simply gives 7.
double BaseDamageUpgrade::CalculateLevelValue(int level) const { return static_cast<double>(level); }

std::int64_t BaseDamageUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }
