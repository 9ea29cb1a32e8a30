// The farming-run relic ("farming_run"), reduced for now to its experience constant and
// ownership query.
#pragma once

#include "Global/Relics/Relic.h"

class FarmingRunRelic {
public:
    static constexpr const char* Key = "farming_run";
    // A run holding this relic earns 1 + BonusEXP times the experience.
    static constexpr double BonusEXP = 1.0;
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
