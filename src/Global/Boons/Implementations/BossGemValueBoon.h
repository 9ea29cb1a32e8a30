// The boss-gem-value boon ("boss_gem_value"): the factor it puts on the gem-value rise of every
// gem-dropping boss.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"
#include "Util/LargeNumber.h"

class BossGemValueBoon : public Boon {
public:
    static constexpr const char* ItemKey = "boss_gem_value";

    BossGemValueBoon() : Boon(ItemKey) {
        CostTable = {0, 100, 250, 500, 1000, 2000};
        ValueTable = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
        SetIsPercentage(true);
    }

    static double GetGemValueFactor() { return BoonDb::Get<BossGemValueBoon>().GetValue(); }
    // The amount times 1 plus the boon's value, cut toward zero.
    static LargeNumber ModifyGemValue(const LargeNumber& amount) {
        const double factor = GetGemValueFactor();
        return factor == 0.0 ? amount : amount.multiply_percent(1.0 + factor);
    }
};
