// The penetrating-bullets relic ("penetrating_bullets"): the bullets of the machine gun, the
// shotgun and the bounty hunter pass through more creatures. Read on every relic change.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class PenetratingBulletsRelic : public Relic {
public:
    static constexpr const char* Key = "penetrating_bullets";

    PenetratingBulletsRelic();

    // Creatures a bullet passes through at that stack count: 1 + max(count, 1).
    static std::int64_t GetPenetrateNumber(std::int64_t count) { return 1 + EffectiveCount(count); }
    std::int64_t GetPenetrateNumber() const { return GetPenetrateNumber(Count); }
    // 0 without the relic, else 1 + its stacks.
    static std::int64_t GetNumberOfEnemiesPenetrated();
};
