// The mine-master relic ("mine_master", stacks): mines explode more than once and slow what they
// hit. Its mine laying of its own is not here yet; these are the figures the mines read.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class MineMasterRelic : public Relic {
public:
    static constexpr const char* Key = "mine_master";
    static constexpr double SlowAmount = 0.25;
    static constexpr double SlowTimeSeconds = 2.0;

    MineMasterRelic();

    // The extra explosions per mine: the held count less one (0 without the relic).
    static std::int64_t NumberOfExplosions();
    static bool IsOwned() { return IsKeyOwned(Key); }
};
