// The fortification relic ("fortification", stacks without a cap): flat armour for the
// objective, 3 at one stack and 4 more per further stack (3, 7, 11, ...).
#pragma once

#include <cstdint>

#include "GameObjects/InfinitePowerSource.h"
#include "Global/Relics/Relic.h"

class FortificationRelic : public Relic, public ObjectiveGuardRelic {
public:
    static constexpr const char* Key = "fortification";
    static constexpr std::int64_t BaseDamageReduction = 3;
    static constexpr std::int64_t DamageReductionPerLevel = 3;
    static constexpr std::int64_t BonusPerLevel = 1;

    FortificationRelic();

    // 3 + 3 x (n - 1) + 1 x (n - 1); the relic's own count for 0.
    std::int64_t GetDamageReductionAt(std::int64_t count) const;
    std::int64_t GetDamageReduction() const override { return GetDamageReductionAt(0); }
    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
