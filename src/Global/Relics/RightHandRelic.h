// The right-hand relic, reduced for now to what the pity upgrade reads: a bonus on the pity
// chance while the run owns the relic. Until the relic bar can hold it no run owns it; tests
// set the flag directly.
#pragma once

class RightHandRelic {
public:
    static constexpr const char* Key = "right_hand";
    // Star level every carriage kind must reach in the profile to unlock the relic.
    static constexpr int LevelRequired = 4;
    // Star level of the carriage the relic's start choice gives.
    static constexpr int StartingLevel = 4;
    static constexpr double BasePityChanceIncrease = 0.05;

    static bool IsOwned() { return Owned; }
    static inline bool Owned = false;

    // Added to the pity chance: 0.05 while owned, else 0.
    static double GetBasePityChanceIncrease() { return Owned ? BasePityChanceIncrease : 0.0; }
};
