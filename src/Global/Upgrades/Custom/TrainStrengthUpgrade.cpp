/*
 * Derives one bonus fraction from the level and reads its price from a table.
 */
#include "Global/Upgrades/Custom/TrainStrengthUpgrade.h"

#include "Global/GameVars.h"

TrainStrengthUpgrade::TrainStrengthUpgrade() : Upgrade("TrainStrength", c_MaxLevel, UpgradeValueType::Float, true, 1.0) {}

void TrainStrengthUpgrade::ApplyUpgrade() {
    // Damage and knockback share the same Value, so level 5 raises both by 0.5.
    GameVars::BonusPercentTrainDamage = Value;
    GameVars::BonusPercentTrainKnockback = Value;
}

double TrainStrengthUpgrade::CalculateLevelValue(int level) const { return 0.1 * level; }

std::int64_t TrainStrengthUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }
