// The combined elementalist relic ("fire_and_ice"), made from the fire and the ice relics: every
// field deals double, stuns or freezes a quarter longer, and each elementalist's area grows once
// by 1 + BonusAreaOfEffect. Nothing in the game takes it away again.
#pragma once

#include "Global/Relics/Relic.h"

class FireAndIceRelic : public Relic {
public:
    static constexpr const char* Key = "fire_and_ice";
    static constexpr double BonusDamage = 1.0;
    static constexpr double BonusFreezeDurationPercent = 0.25;
    static constexpr double BonusAreaOfEffect = 150.0;

    FireAndIceRelic();

    // The held relic, or none.
    static FireAndIceRelic* Held();
};
