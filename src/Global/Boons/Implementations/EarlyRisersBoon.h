// The early-risers boon ("early_risers"): the miners a new run starts with.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class EarlyRisersBoon : public Boon {
public:
    static constexpr const char* ItemKey = "early_risers";

    EarlyRisersBoon() : Boon(ItemKey) {
        CostTable = {0, 100, 250, 500, 1000, 2500};
        ValueTable = {0, 1, 2, 3, 4, 5};
    }

    static bool IsActive() { return BoonDb::Get<EarlyRisersBoon>().Level > 0; }
    static std::int64_t GetStartingMiners() { return BoonDb::Get<EarlyRisersBoon>().GetIValue(); }
};
