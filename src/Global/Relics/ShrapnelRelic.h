// The shrapnel relic ("shrapnel"): the grenade's blast reaches farther (its base area grows by
// 100 + 50 x (stacks - 1)) and every creature it leaves alive bleeds 5 x stacks and burns
// `stacks` times. The grenade re-reads it on entering and on every relic change.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class ShrapnelRelic : public Relic {
public:
    static constexpr const char* Key = "shrapnel";
    static constexpr std::int64_t BleedsPerStack = 5;
    static constexpr std::int64_t BurnsPerStack = 1;
    static constexpr double BaseAreaOfEffectIncrease = 100.0;
    static constexpr double AreaOfEffectIncreasePerStack = 50.0;

    ShrapnelRelic();

    // At that stack count (max(count, 1) stacks): 5 x stacks, stacks, 100 + 50 x (stacks - 1).
    static std::int64_t Bleeds(std::int64_t count) { return BleedsPerStack * EffectiveCount(count); }
    static std::int64_t Burns(std::int64_t count) { return BurnsPerStack * EffectiveCount(count); }
    static double AreaOfEffectIncrease(std::int64_t count) {
        return ScaledValue(BaseAreaOfEffectIncrease, AreaOfEffectIncreasePerStack, count);
    }
    // The held relic's values; 0 without it.
    static std::int64_t Bleeds();
    static std::int64_t Burns();
    static double AreaOfEffectIncrease();
};
