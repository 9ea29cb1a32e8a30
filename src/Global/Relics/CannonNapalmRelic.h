// The cannon-napalm relic ("cannon_napalm", stacks): every cannonball that strikes leaves a
// burning patch, 150 + 50 x stacks across, whose ticks each deal 0.25 + 0.1 x stacks of a fresh
// cannon attack. Taking it hands out a star-2 cannon. The cannon keeps the held relic from
// RelicAdded and RelicRemoved and reads its values at each hit and tick.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class CannonNapalmRelic : public Relic {
public:
    static constexpr const char* Key = "cannon_napalm";
    static constexpr const char* CannonKey = "cannon";
    static constexpr std::int64_t CannonStarLevel = 2;
    static constexpr double BaseAreaOfEffect = 150.0;
    static constexpr double AreaOfEffectPerCount = 50.0;
    static constexpr double BasePercentDamage = 0.25;
    static constexpr double PercentDamagePerCount = 0.1;

    CannonNapalmRelic();

    // Unlike most kinds these grow from the first stack on.
    // The patch's size at that stack count: 150 + 50 x max(count, 1).
    static double GetAreaOfEffect(std::int64_t count) {
        return BaseAreaOfEffect + AreaOfEffectPerCount * static_cast<double>(EffectiveCount(count));
    }
    // The share of an attack each tick deals: 0.25 + 0.1 x max(count, 1).
    static double GetDamagePerTick(std::int64_t count) {
        return BasePercentDamage + PercentDamagePerCount * static_cast<double>(EffectiveCount(count));
    }
    // The held relic's values; 0 without it.
    static double GetAreaOfEffect();
    static double GetDamagePerTick();

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
