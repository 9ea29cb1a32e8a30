// The life-regeneration boon ("life_regen"): the objective regenerates its value / 5 more health
// per tick from the first chest of a new run; read through its value.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class LifeRegenBoon : public Boon {
public:
    static constexpr const char* ItemKey = "life_regen";

    LifeRegenBoon() : Boon(ItemKey) {
        CostTable = {0, 10, 50, 125, 200, 300};
        ValueTable = {0, 1, 2, 3, 4, 5};
    }
};
