// The elementalist's fire relic ("elementalist_fire"): fire fields deal half as much again and
// stun for a second. Taking it hands out a star-1 elementalist; with "elementalist_ice" it
// merges into "fire_and_ice". The elementalists re-read it when a relic is added or removed.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class ElementalistFireRelic : public Relic {
public:
    static constexpr const char* Key = "elementalist_fire";
    static constexpr const char* ElementalistKey = "elementalist";
    static constexpr double BonusFireDamagePercent = 0.5;
    static constexpr double StunDuration = 1.0;

    ElementalistFireRelic();

    // The held relic, or none.
    static ElementalistFireRelic* Held();

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
