// The combustion relic ("combustion"): turrets and flamethrowers deal a quarter more damage.
// With flamer and turret offense it merges into the flameturret.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class CombustionRelic : public Relic {
public:
    static constexpr const char* Key = "combustion";
    static constexpr double BonusDamagePercent = 0.25;

    CombustionRelic();

    // 0.25 while the relic is held, else 0.
    static double GetBonusDamagePercent();
    static bool IsOwned() { return IsKeyOwned(Key); }

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
