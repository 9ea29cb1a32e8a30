/*
 * Looks up level value and price for critical chance and publishes the resulting fraction to
 * GameVars::BonusCriticalStrikeChance, where 0.01 is one percent.
 */
#include "Global/Upgrades/Custom/CritChanceUpgrade.h"

#include <cmath>
#include <fmt/format.h>

#include "Global/GameVars.h"

CritChanceUpgrade::CritChanceUpgrade() : Upgrade("CritChance", c_MaxLevel, UpgradeValueType::Float, true, 0.01) {}

void CritChanceUpgrade::ApplyUpgrade() {
    GameVars::BonusCriticalStrikeChance = Value;
}

double CritChanceUpgrade::CalculateLevelValue(int level) const { return level / 100.0; }

std::int64_t CritChanceUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

// A plain "%" here, whatever the locale's sign.
std::string CritChanceUpgrade::GetFormattedDescription(bool preview_next_level) const {
    // Rounding matters because the product can fall just short of a whole number: 0.29 * 100.0 is
    // 28.999999999999996, which a plain cast would show as 28%.
    const std::string current = fmt::format("{}%", std::llround(Value * 100.0));
    if (!preview_next_level) return FillOwnDescription(_WrapColor(current));
    return FillOwnDescription(
        _WrapColor(current + " >> " + fmt::format("{}%", std::llround(GetNextLevelValue() * 100.0)), true));
}
