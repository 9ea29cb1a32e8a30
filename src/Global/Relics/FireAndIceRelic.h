// The combined elementalist relic ("fire_and_ice"), made from the fire and the ice relics: casts
// alternate between fire and ice, every field deals double, stuns or freezes a quarter longer,
// and each elementalist's area grows once by 1 + BonusAreaOfEffect. Its merge changes only the
// relic bar: the elementalists stay. Nothing in the game takes it away again.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class FireAndIceRelic : public Relic {
public:
    static constexpr const char* Key = "fire_and_ice";
    static constexpr double BonusDamage = 1.0;
    static constexpr double BonusFreezeDurationPercent = 0.25;
    static constexpr double BonusAreaOfEffect = 150.0;

    FireAndIceRelic();

    // The held relic, or none.
    static FireAndIceRelic* Held();

    // Both elementalist relics leave the bar, this one joins it, and the merge text shows.
    static void MergeFireAndIce();

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
