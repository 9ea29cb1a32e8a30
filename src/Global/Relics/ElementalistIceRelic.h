// The elementalist's ice relic ("elementalist_ice"): ice fields deal twice as much and freeze a
// quarter longer. Taking it hands out a star-1 elementalist; with "elementalist_fire" it merges
// into "fire_and_ice". The elementalists re-read it when a relic is added or removed.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class ElementalistIceRelic : public Relic {
public:
    static constexpr const char* Key = "elementalist_ice";
    static constexpr const char* ElementalistKey = "elementalist";
    static constexpr double BonusIceDamagePercent = 1.0;
    static constexpr double BonusFreezingDuration = 0.25;

    ElementalistIceRelic();

    // The held relic, or none.
    static ElementalistIceRelic* Held();

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
