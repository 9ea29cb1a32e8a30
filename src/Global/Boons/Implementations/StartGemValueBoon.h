// The start-gem-value boon ("start_gem_value"): its whole value is added to a new run's bonus
// gem value at its first chest.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class StartGemValueBoon : public Boon {
public:
    static constexpr const char* ItemKey = "start_gem_value";

    StartGemValueBoon() : Boon(ItemKey) {
        CostTable = {0, 25, 50, 250, 500, 1000};
        ValueTable = {0, 1, 2, 3, 4, 5};
    }
};
