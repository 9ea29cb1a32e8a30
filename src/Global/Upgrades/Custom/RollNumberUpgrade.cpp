/*
 * Sets how many cards a roll offers, by writing the level's count to
 * GameVars::NumberOfCardsInRollDialog. The price comes from a table.
 */
#include "Global/Upgrades/Custom/RollNumberUpgrade.h"

#include <string>

#include "Global/GameVars.h"

RollNumberUpgrade::RollNumberUpgrade() : Upgrade("RollNumber", c_MaxLevel, UpgradeValueType::Int, false, 1) {}

void RollNumberUpgrade::ApplyUpgrade() {
    GameVars::NumberOfCardsInRollDialog = IValue();
}

// Level 0 already stands for three cards, so the level is added to that base.
double RollNumberUpgrade::CalculateLevelValue(int level) const { return static_cast<double>(3 + level); }

std::int64_t RollNumberUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

// The current count is the run variable's: after a reset Value is 0 until the first level.
std::string RollNumberUpgrade::GetFormattedDescription(bool preview_next_level) const {
    const std::string current = std::to_string(GameVars::NumberOfCardsInRollDialog);
    if (!preview_next_level) return FillOwnDescription(_WrapColor(current));
    // Counted from _Level rather than Value, so level 0 correctly previews 4; keep the 3 in step
    // with CalculateLevelValue.
    return FillOwnDescription(_WrapColor(current + " >> " + std::to_string(3 + _Level + 1), true));
}
