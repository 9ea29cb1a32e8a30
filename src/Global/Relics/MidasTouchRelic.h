// The midas-touch relic ("midas_touch"): the Midas carriage touches at a fixed slower pace, and
// every touch makes the creature's gem worth more, paid at once when the touch kills. Taking it
// hands out a star-1 Midas carriage; the carriage reads the two values on every relic change.
#pragma once

#include "Global/Relics/Relic.h"

class MidasTouchRelic : public Relic {
public:
    static constexpr const char* Key = "midas_touch";
    static constexpr const char* MidasKey = "midas";
    static constexpr double NewAttackSpeed = 0.5;
    static constexpr double GemValueScaling = 5.0;

    MidasTouchRelic();

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
