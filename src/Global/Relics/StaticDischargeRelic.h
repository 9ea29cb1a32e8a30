// The static-discharge relic ("static_discharge"): the chain carriage stops bouncing and strikes
// every creature in its range several times a second instead, harder. Merges with charged discs
// into the electric coil, which is the only way it is lost.
#pragma once

#include "Global/Relics/Relic.h"

class StaticDischargeRelic : public Relic {
public:
    static constexpr const char* Key = "static_discharge";
    // Extra share of damage of a strike in static mode.
    static constexpr double DamageIncrease = 0.5;

    StaticDischargeRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
