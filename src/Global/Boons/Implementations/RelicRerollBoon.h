// The relic-reroll boon ("relic_reroll"): the relic rerolls a new run starts with.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class RelicRerollBoon : public Boon {
public:
    static constexpr const char* ItemKey = "relic_reroll";

    RelicRerollBoon() : Boon(ItemKey) {
        CostTable = {0, 1500, 3000, 4500, 6000, 8000};
        ValueTable = {0, 1, 2, 3, 4, 5};
    }

    static std::int64_t GetRelicRerolls() { return BoonDb::Get<RelicRerollBoon>().GetIValue(); }
};
