// The relic-slots boon, reduced for now to the relics a chest offers (3 at level 0).
#pragma once

#include <cstdint>

class RelicSlotsBoon {
public:
    static inline std::int64_t Value = 3;
    static std::int64_t GetTotalRelicSlots() { return Value; }
};
