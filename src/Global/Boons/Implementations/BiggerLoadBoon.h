// The bigger-load boon ("bigger_load"): weapons' areas of effect grow by its value.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

// Supplies a fractional bonus by level and applies it to a radius. The static functions read the
// registered instance through BoonDb::Get, so a change of its level shows at the next call.
class BiggerLoadBoon : public Boon {
public:
    static constexpr const char* ItemKey = "bigger_load";

    BiggerLoadBoon() : Boon(ItemKey) {
        CostTable = {0, 50, 350, 750, 1250, 2000};
        ValueTable = {0, 0.03, 0.06, 0.09, 0.12, 0.15};
        SetIsPercentage(true);
    }

    static bool IsActive() { return BoonDb::Get<BiggerLoadBoon>().Level > 0; }
    static double GetBonusAreaOfEffect() { return BoonDb::Get<BiggerLoadBoon>().GetValue(); }
    // At level 3 the value is 0.09, so a radius of 100 becomes 109.
    static double ApplyBonusAreaOfEffect(double radius) { return radius * (1.0 + GetBonusAreaOfEffect()); }
};
