// The turret-offense relic ("turret_offense", stacks): turrets hit harder and curse the creatures
// around them to take more damage. Read by the gun turret when it is placed and when it lands.
// The first stack raises the strongest engineer or hands out one; with flamer and combustion it
// merges into the flameturret, each stack beyond the first adding three star levels to it.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class TurretOffenseRelic : public Relic {
public:
    static constexpr const char* Key = "turret_offense";
    static constexpr const char* TurretKey = "turret";
    // Curse zone diameter: 250 + 100 x count.
    static constexpr double BaseAreaOfEffect = 250.0;
    static constexpr double AreaOfEffectPerCount = 100.0;
    // Extra damage taken inside the zone: 0.05 + 0.1 x count.
    static constexpr double BasePercentDamage = 0.05;
    static constexpr double PercentDamagePerCount = 0.1;
    // Extra turret damage: 0.05 + 0.1 x count.
    static constexpr double BaseBonusTurretDamagePercent = 0.05;
    static constexpr double BonusTurretDamagePercentPerLevel = 0.1;

    TurretOffenseRelic();

    // The held relic's figures, 0 without the relic (what the turrets read).
    static double GetTurretBonusDamagePercent();
    static double GetAreaOfEffect();
    static double GetIncreasedDamagePercentTaken();
    static bool IsOwned() { return IsKeyOwned(Key); }

    // The figures at a count (0: the relic's own), the count at least 1.
    double GetAreaOfEffect(std::int64_t count) const;
    double GetIncreasedDamagePercentTaken(std::int64_t count) const;
    double GetBonusTurretDamage(std::int64_t count = 0) const;

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;

private:
    std::int64_t CountOrOwn(std::int64_t count) const { return EffectiveCount(count > 0 ? count : Count); }
};
