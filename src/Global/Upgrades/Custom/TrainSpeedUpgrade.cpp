/*
 * Publishes the speed bonus as a fraction and has the current train pick it up; the price is
 * computed instead of read from a table.
 */
#include "Global/Upgrades/Custom/TrainSpeedUpgrade.h"

#include "GameObjects/Train/Train.h"
#include "Global/GameVars.h"
#include "Global/Global.h"

TrainSpeedUpgrade::TrainSpeedUpgrade() : Upgrade("TrainSpeed", c_MaxLevel, UpgradeValueType::Float, true, 1.0) {}

void TrainSpeedUpgrade::ApplyUpgrade() {
    GameVars::BonusPercentTrainSpeed = Value;
    // Recalculation follows the assignment, and is skipped when there is no train.
    if (Train* train = Global::Player()) train->RecalculateSpeed();
}

double TrainSpeedUpgrade::CalculateLevelValue(int level) const { return 0.2 * level; }

std::int64_t TrainSpeedUpgrade::PriceOfLevel(int level) const { return PriceOf(level); }

std::int64_t TrainSpeedUpgrade::PriceOf(int level) {
    if (level <= 0) return 0;
    std::int64_t price = 100;
    for (int i = 1; i < level; ++i) {
        // Tested before multiplying, as signed overflow is undefined; level 17 still gives 10^18,
        // level 18 saturates.
        if (price > INT64_MAX / 10) return INT64_MAX;
        price *= 10;
    }
    return price;
}
