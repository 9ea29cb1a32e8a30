// The thorns relic ("thorns", stacks without a cap): 1 armour per stack for the objective, and
// the damage a creature's blow really did comes back to it times n + 1 (200 % at one stack).
#pragma once

#include <cstdint>

#include "GameObjects/InfinitePowerSource.h"
#include "Global/Relics/Relic.h"

class ThornsRelic : public Relic, public ObjectiveGuardRelic {
public:
    static constexpr const char* Key = "thorns";
    static constexpr std::int64_t ArmorPerLevel = 1;
    static constexpr double DamageReturn = 2.0;
    static constexpr double AdditionalDamageReturnPerLevel = 1.0;

    ThornsRelic();

    // n; the relic's own count for 0.
    std::int64_t GetArmorAt(std::int64_t count) const { return ArmorPerLevel * EffectiveCount(count > 0 ? count : Count); }
    // 2 + 1 x (n - 1).
    double GetDamageReturnAt(std::int64_t count) const {
        return ScaledValue(DamageReturn, AdditionalDamageReturnPerLevel, count > 0 ? count : Count);
    }
    std::int64_t GetArmor() const override { return GetArmorAt(0); }
    double GetDamageReturn() const override { return GetDamageReturnAt(0); }
    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
