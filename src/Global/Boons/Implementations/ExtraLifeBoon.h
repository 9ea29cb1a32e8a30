// The extra-life boon ("extra_life"): the extra lives the objective gets at a new run's first
// chest.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class ExtraLifeBoon : public Boon {
public:
    static constexpr const char* ItemKey = "extra_life";

    ExtraLifeBoon() : Boon(ItemKey) {
        MaxLevel = 1;
        CostTable = {0, 5000};
        ValueTable = {0, 1};
    }

    static bool IsActive() { return BoonDb::Get<ExtraLifeBoon>().Level > 0; }
    static std::int64_t GetExtraLives() { return BoonDb::Get<ExtraLifeBoon>().GetIValue(); }
};
