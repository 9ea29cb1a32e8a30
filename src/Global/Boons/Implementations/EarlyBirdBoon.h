// The early-bird boon ("early_bird"): from level 1 a new run's first chest places a relic chest,
// whose relic choice has the boon's value as its own rerolls. Its first level costs more than
// its second.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class EarlyBirdBoon : public Boon {
public:
    static constexpr const char* ItemKey = "early_bird";

    EarlyBirdBoon() : Boon(ItemKey) {
        CostTable = {0, 2000, 1500, 2000, 3500, 5000};
        ValueTable = {0, 0, 1, 2, 3, 4};
    }

    static bool IsActive() { return BoonDb::Get<EarlyBirdBoon>().Level > 0; }
    static std::int64_t GetFirstChestRerolls() { return BoonDb::Get<EarlyBirdBoon>().GetIValue(); }
};
