/*
 * Computes the number of miners from the level in closed form and stores it in GameVars::Miners as
 * a LargeNumber.
 */
#include "Global/Upgrades/Custom/MinerUpgrade.h"

#include "Global/GameVars.h"

MinerUpgrade::MinerUpgrade() : Upgrade("Miner", c_MaxLevel, UpgradeValueType::Int, false, 1.0) {}

void MinerUpgrade::ApplyUpgrade() {
    GameVars::Miners = LargeNumber::from_int(IValue());
}

double MinerUpgrade::CalculateLevelValue(int level) const { return static_cast<double>(CalculateNumberOfMinersFromLevel(level)); }

std::int64_t MinerUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

std::int64_t MinerUpgrade::CalculateNumberOfMinersFromLevel(int level) {
    if (level <= 0) return 0;
    const std::int64_t tiers = level / 10;
    // Level 25 has 2 complete tiers: 5 * 2 * 3 = 30 miners, plus 5 levels at 3 each, makes 45.
    return 5 * tiers * (tiers + 1) + (level % 10) * (tiers + 1);
}
