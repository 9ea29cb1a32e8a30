// The relic-slots boon ("relic_slots"): the relics one relic choice offers, 3 without it.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

// Stores the total number of relic slots by level, not the increase; the bonus is derived by
// subtracting the base.
class RelicSlotsBoon : public Boon {
public:
    static constexpr const char* ItemKey = "relic_slots";

    RelicSlotsBoon() : Boon(ItemKey) {
        MaxLevel = 2;
        CostTable = {0, 5000, 10000};
        // Row 0 must equal BaseRelicSlots so that level 0 gives no bonus. Level 2 gives 5 - 3 = 2.
        ValueTable = {3, 4, 5};
    }

    static constexpr std::int64_t BaseRelicSlots = 3;
    static bool IsActive() { return BoonDb::Get<RelicSlotsBoon>().Level > 0; }
    static std::int64_t GetTotalRelicSlots() { return BoonDb::Get<RelicSlotsBoon>().GetIValue(); }
    static std::int64_t GetBonusRelicSlots() { return GetTotalRelicSlots() - BaseRelicSlots; }
};
