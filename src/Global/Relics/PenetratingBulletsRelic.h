// The penetrating-bullets relic ("penetrating_bullets"): the bullets of the machine gun, the
// shotgun and the bounty hunter pass through more creatures. Read on every relic change. With
// serrated rounds and dual wield it merges into the mecha hunter.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class PenetratingBulletsRelic : public Relic {
public:
    static constexpr const char* Key = "penetrating_bullets";
    static constexpr const char* BountyHunterKey = "bounty_hunter";
    // Pierce count: 1 + 1 x count.
    static constexpr std::int64_t BaseTargetsPenetrated = 1;
    static constexpr std::int64_t TargetsPenetratedPerCount = 1;

    PenetratingBulletsRelic();

    // Creatures a bullet passes through at that stack count (at least 1).
    static std::int64_t GetPenetrateNumber(std::int64_t count) {
        return BaseTargetsPenetrated + TargetsPenetratedPerCount * EffectiveCount(count);
    }
    std::int64_t GetPenetrateNumber() const { return GetPenetrateNumber(Count); }
    // The held relic's pierce count, 0 without the relic.
    static std::int64_t GetNumberOfEnemiesPenetrated();

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
