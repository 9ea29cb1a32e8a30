/*
 * Supplies the miss chance and price of each level and passes the current chance on through a
 * GameVars setter.
 */
#include "Global/Upgrades/Custom/CloakUpgrade.h"

#include <algorithm>

#include "Global/GameVars.h"

CloakUpgrade::CloakUpgrade() : Upgrade("Cloak", c_MaxLevel, UpgradeValueType::Float, true, 1.0) {}

void CloakUpgrade::ApplyUpgrade() {
    GameVars::SetCorePercentChanceForEnemiesToMiss(Value);
}

double CloakUpgrade::CalculateLevelValue(int level) const { return 0.01 * level; }

std::int64_t CloakUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

// At level 33 the min picks 33 over 34, so the preview stays at 0.33.
double CloakUpgrade::GetNextLevelValue() const { return CalculateLevelValue(std::min(_Level + 1, MaxLevel)); }
