// The turret-offense relic ("turret_offense", stacks): turrets hit harder and curse the creatures
// around them to take more damage. Read by the gun turret when it is placed and when it lands.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class TurretOffenseRelic : public Relic {
public:
    static constexpr const char* Key = "turret_offense";
    static constexpr double BasePercentDamage = 0.05;
    static constexpr double PercentDamagePerStack = 0.1;
    static constexpr double BaseAreaOfEffect = 250.0;
    static constexpr double AreaOfEffectPerStack = 100.0;

    TurretOffenseRelic();

    // 0.05 + 0.1 x count while the relic is held, else 0.
    static double GetTurretBonusDamagePercent();
    // The diameter of the curse circle: 250 + 100 x count (held count; 0 without the relic).
    static double GetAreaOfEffect();
    // 0.05 + 0.1 x count (0 without the relic).
    static double GetIncreasedDamagePercentTaken();
    static bool IsOwned() { return IsKeyOwned(Key); }
};
