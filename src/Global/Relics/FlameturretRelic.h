// The flame-turret relic ("flameturret"): held once the turret and flamethrower carriages have
// merged into flame turrets. Its figures are the flame turret's burn stacks and curse.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class FlameturretRelic : public Relic {
public:
    static constexpr const char* Key = "flameturret";
    static constexpr std::int64_t NumberOfBurns = 5;
    static constexpr double DamageIncreaseRadius = 500.0;
    static constexpr double IncreasedDamageTakenPercent = 0.3;

    FlameturretRelic();

    static bool IsOwned() { return IsKeyOwned(Key); }
};
