/*
 * Derives the critical-hit multiplier from the level by formula, takes its price from a table, and
 * writes the multiplier to GameVars::CriticalHitBonusFactor. The description reads that variable
 * back rather than Value.
 */
#include "Global/Upgrades/Custom/CritDamageUpgrade.h"

#include "Global/GameVars.h"
#include "Util/NumberFormat.h"

CritDamageUpgrade::CritDamageUpgrade() : Upgrade("CritDamage", c_MaxLevel, UpgradeValueType::Float, true, 0.1) {}

void CritDamageUpgrade::ApplyUpgrade() {
    GameVars::CriticalHitBonusFactor = Value;
}

double CritDamageUpgrade::CalculateLevelValue(int level) const { return CalculateValue(level); }

std::int64_t CritDamageUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

double CritDamageUpgrade::CalculateValue(int level) const {
    // Only a negative argument means the current level, so 0 is a real level: it gives 1.5, and
    // level 30 gives 4.5.
    if (level < 0) level = _Level;
    return 1.5 + 0.1 * level;
}

// The current multiplier is the run variable's: after a reset Value is 0 until the first level.
std::string CritDamageUpgrade::GetFormattedDescription(bool preview_next_level) const {
    const std::string current = NumberFormat::FormatPercent(GameVars::CriticalHitBonusFactor, 0);
    if (!preview_next_level) return FillOwnDescription(_WrapColor(current));
    return FillOwnDescription(
        _WrapColor(current + " >> " + NumberFormat::FormatPercent(GetNextLevelValue(), 0), true));
}
