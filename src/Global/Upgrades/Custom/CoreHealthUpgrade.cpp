/*
 * Supplies core health levels to the Upgrade base, with both value and price read from tables, and
 * stores the current Value as bonus health.
 */
#include "Global/Upgrades/Custom/CoreHealthUpgrade.h"

#include "Global/GameVars.h"

CoreHealthUpgrade::CoreHealthUpgrade() : Upgrade("CoreHealth", c_MaxLevel, UpgradeValueType::Int, false, 1.0) {}

void CoreHealthUpgrade::ApplyUpgrade() {
    GameVars::CoreBonusMaxHealth = Value;
}

// Health follows the table, not a formula.
double CoreHealthUpgrade::CalculateLevelValue(int level) const { return static_cast<double>(Row(std::span<const std::int64_t>(HealthByLevel), level)); }

std::int64_t CoreHealthUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }
