// The combustion relic ("combustion"): turrets and flamethrowers deal a quarter more damage.
#pragma once

#include "Global/Relics/Relic.h"

class CombustionRelic : public Relic {
public:
    static constexpr const char* Key = "combustion";
    static constexpr double BonusDamagePercent = 0.25;

    CombustionRelic();

    // 0.25 while the relic is held, else 0.
    static double GetBonusDamagePercent();
    static bool IsOwned() { return IsKeyOwned(Key); }
};
