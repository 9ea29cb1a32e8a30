// The right-hand relic ("right_hand"), a starting relic: the player picks the run's first
// carriage at star level 4 for one free roll, and the pity chance rises. The game scene, the
// pity upgrade and the profile (which unlocks it) read its statics.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class RightHandRelic : public Relic {
public:
    static constexpr const char* Key = "right_hand";
    // Star level every carriage kind must reach in the profile to unlock the relic.
    static constexpr int LevelRequired = 4;
    // Star level of the carriage the relic's start choice gives.
    static constexpr int StartingLevel = 4;
    static constexpr double BasePityChanceIncrease = 0.05;

    RightHandRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // Added to the pity chance: 0.05 while held, else 0.
    static double GetBasePityChanceIncrease() { return IsOwned() ? BasePityChanceIncrease : 0.0; }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
