// The deal-with-the-devil relic ("deal_devil"), reduced for now to the enemy health bonus that
// the endless-mode director adds while the run holds it.
#pragma once

#include "Global/Relics/Relic.h"

class DealDevilRelic {
public:
    static constexpr const char* Key = "deal_devil";
    // Added to the creatures' health factor from relics while held.
    static constexpr double BonusEnemyHealth = 0.25;

    // The relic bar of the current world holds it.
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
