// The spotter boon ("spotter"): weapons reach 1 plus its value times their maximum range.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class SpotterBoon : public Boon {
public:
    static constexpr const char* ItemKey = "spotter";

    SpotterBoon() : Boon(ItemKey) {
        CostTable = {0, 50, 350, 750, 1250, 2000};
        ValueTable = {0, 0.03, 0.06, 0.09, 0.12, 0.15};
        SetIsPercentage(true);
    }

    static bool IsActive() { return BoonDb::Get<SpotterBoon>().Level > 0; }
    static double GetBonusRange() { return BoonDb::Get<SpotterBoon>().GetValue(); }
    static double ApplyBonusRange(double range) { return range * (1.0 + GetBonusRange()); }
};
