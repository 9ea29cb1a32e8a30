// The farming-run relic, reduced for now to its experience constant and ownership query.
#pragma once

class FarmingRunRelic {
public:
    // A run holding this relic earns 1 + BonusEXP times the experience.
    static constexpr double BonusEXP = 1.0;
    static bool IsOwned() { return Owned; }
    static inline bool Owned = false;
};
