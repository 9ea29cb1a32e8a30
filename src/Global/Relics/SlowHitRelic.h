// The slow-hit relic ("slow_hit", unique): every creature that touches the train is slowed by
// 25 % for 1.5 s, a slow it cannot resist. The train re-reads the relic on every relic change
// and calls ApplySlow for each creature its carriages touch.
#pragma once

#include "Global/Relics/Relic.h"

class Creature;

class SlowHitRelic : public Relic {
public:
    static constexpr const char* Key = "slow_hit";
    static constexpr double PercentSlow = 0.25;
    static constexpr double Duration = 1.5;

    SlowHitRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    static SlowHitRelic* Held();
    // Slows the creature by the relic given, or by the held one; nothing without either.
    static void ApplySlow(Creature& creature, const SlowHitRelic* relic = nullptr);
    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
