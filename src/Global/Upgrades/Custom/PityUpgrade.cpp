/*
 * Works out the pity chance from a formula that jumps at every tenth level, and publishes it
 * together with the relic's increase.
 */
#include "Global/Upgrades/Custom/PityUpgrade.h"

#include <algorithm>
#include <cmath>

#include "Global/GameVars.h"
#include "Util/NumberFormat.h"
#include "Global/Relics/RightHandRelic.h"

PityUpgrade::PityUpgrade() : Upgrade("Pity", c_MaxLevel, UpgradeValueType::Float, true, 1.0) {}

void PityUpgrade::ApplyUpgrade() {
    // The relic's part is added only here, so Value stays the upgrade's own chance.
    GameVars::PityChance = Value + RightHandRelic::GetBasePityChanceIncrease();
}

double PityUpgrade::CalculateLevelValue(int level) const { return CalculatePityChance(level); }

std::int64_t PityUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

double PityUpgrade::CalculatePityChance(int level) {
    if (level <= 0) return 0.0;
    // The integer division is intended to step: level 9 gives 0.045, level 10 gives 0.05 * 1.25 =
    // 0.0625.
    return 0.005 * level * std::pow(1.25, level / 10);
}

// At level 40 this returns the level-40 chance again, which keeps the lookup in range.
double PityUpgrade::GetNextLevelValue() const { return CalculateLevelValue(std::min(_Level + 1, MaxLevel)); }

// The right-hand relic's bonus is not part of the shown chance.
std::string PityUpgrade::GetFormattedDescription(bool preview_next_level) const {
    const std::string current = NumberFormat::FormatPercent(Value, 1);
    if (!preview_next_level) return FillOwnDescription(_WrapColor(current));
    return FillOwnDescription(_WrapColor(current + " >> " + NumberFormat::FormatPercent(GetNextLevelValue(), 1), true));
}
