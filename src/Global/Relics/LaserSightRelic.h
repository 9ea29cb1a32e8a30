// The laser-sight relic ("laser_sight", stacks): every weapon carriage deals 1 + 2 x stacks more
// flat damage per attack. The carriages re-read it on every relic change.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class LaserSightRelic : public Relic {
public:
    static constexpr const char* Key = "laser_sight";
    static constexpr std::int64_t BaseDamage = 1;
    static constexpr std::int64_t DamagePerStack = 2;

    LaserSightRelic();

    // 1 + 2 x max(stacks, 1).
    std::int64_t BonusDamage() const { return BaseDamage + DamagePerStack * EffectiveCount(Count); }
    // The held relic's bonus, 0 without it.
    static std::int64_t HeldBonusDamage();
    // 1 + 2 x max(count, 1).
    static std::int64_t CalculateDamageIncrease(std::int64_t count) { return BaseDamage + DamagePerStack * EffectiveCount(count); }
    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
