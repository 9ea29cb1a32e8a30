/*
 * Takes gem value and price from two tables indexed by level and publishes the value to GameVars.
 * Unlike an upgrade that starts from nothing, level 0 is already worth 1.
 */
#include "Global/Upgrades/Custom/GemValueUpgrade.h"

#include "Global/GameVars.h"
#include "Util/LargeNumber.h"

GemValueUpgrade::GemValueUpgrade() : Upgrade("GemValue", c_MaxLevel, UpgradeValueType::Int, false, 1.0) { Value = 1.0; }

void GemValueUpgrade::ApplyUpgrade() {
    GameVars::GemValue = LargeNumber::from_int(IValue());
    // Follows the assignment so that the total is refreshed after the new gem value is in place.
    GameVars::CalculateTotalGemValue();
}

double GemValueUpgrade::CalculateLevelValue(int level) const { return static_cast<double>(Row(std::span<const std::int64_t>(GemValues), level)); }

std::int64_t GemValueUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

// Checked first because the level after the maximum has no row in Prices.
std::int64_t GemValueUpgrade::CostAtLevel(int level) const { return level >= MaxLevel ? -1 : PriceOfLevel(level + 1); }

void GemValueUpgrade::Reset() {
    Upgrade::Reset();
    // Must come after the base reset, which leaves Value at 0.
    Value = static_cast<double>(GemValues[0]);
}

std::string GemValueUpgrade::GetFormattedDescription(bool preview_next_level) const {
    const std::string current = GameVars::BonusGemValue.add_int(IValue()).to_string();
    if (!preview_next_level) return FillOwnDescription(_WrapColor(current));
    const auto next = static_cast<std::int64_t>(GetNextLevelValue());
    return FillOwnDescription(_WrapColor(current + " >> " + GameVars::BonusGemValue.add_int(next).to_string(), true));
}
