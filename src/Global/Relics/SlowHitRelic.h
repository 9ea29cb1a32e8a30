// The slow-hit relic ("slow_hit"): creatures that touch the train are slowed. For now only the
// ownership query and the entry point the train calls on every hit while the relic is held;
// the relic kind itself (a 25 % slow for 1.5 s through the creature's slow intake) grows here.
#pragma once

#include "Global/Relics/Relic.h"

class Creature;

class SlowHitRelic {
public:
    static constexpr const char* Key = "slow_hit";

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // Slows a creature that hit the train. Nothing until creatures take slows.
    static void ApplySlow(Creature& creature) { (void)creature; }
};
