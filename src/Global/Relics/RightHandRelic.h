// The right-hand relic ("right_hand"), a starting relic, reduced for now to what the pity
// upgrade reads: a bonus on the pity chance while the run holds the relic.
#pragma once

#include "Global/Relics/Relic.h"

class RightHandRelic {
public:
    static constexpr const char* Key = "right_hand";
    // Star level every carriage kind must reach in the profile to unlock the relic.
    static constexpr int LevelRequired = 4;
    // Star level of the carriage the relic's start choice gives.
    static constexpr int StartingLevel = 4;
    static constexpr double BasePityChanceIncrease = 0.05;

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    // Added to the pity chance: 0.05 while held, else 0.
    static double GetBasePityChanceIncrease() {
        return Relic::OwnedValue(Key, 0.0, [](const Relic&) { return BasePityChanceIncrease; });
    }
};
