// The flamer relic ("flamer", held at most once): flamethrowers set the creatures in their flame
// burning.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class FlamerRelic : public Relic {
public:
    static constexpr const char* Key = "flamer";
    // Burn stacks each flame tick lays on a creature it did not kill.
    static constexpr std::int64_t BaseBurningStacks = 3;

    FlamerRelic();

    static bool IsOwned() { return IsKeyOwned(Key); }
};
