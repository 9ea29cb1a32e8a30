// The boss-damage boon ("boss_damage"): single-target weapons deal 1 plus its value times their
// damage to bosses.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class BossDamageBoon : public Boon {
public:
    static constexpr const char* ItemKey = "boss_damage";

    BossDamageBoon() : Boon(ItemKey) {
        CostTable = {0, 50, 175, 450, 900, 2200};
        ValueTable = {0, 0.03, 0.06, 0.09, 0.12, 0.15};
        SetIsPercentage(true);
    }

    static double GetAdditionalDamagePercentAgainstBosses() { return BoonDb::Get<BossDamageBoon>().GetValue(); }
};
