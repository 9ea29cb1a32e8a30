// The relic-reroll boon, reduced for now to its rerolls per relic chest (0 at level 0).
#pragma once

#include <cstdint>

class RelicRerollBoon {
public:
    static inline std::int64_t Value = 0;
    static std::int64_t GetRelicRerolls() { return Value; }
};
