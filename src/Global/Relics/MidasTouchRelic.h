// The midas-touch relic ("midas_touch"): the Midas carriage touches at a fixed slower pace, and
// every touch makes the creature's gem worth more, paid at once when the touch kills.
#pragma once

#include "Global/Relics/Relic.h"

class MidasTouchRelic : public Relic {
public:
    static constexpr const char* Key = "midas_touch";
    static constexpr double NewAttackSpeed = 0.5;
    static constexpr double GemValueScaling = 5.0;

    MidasTouchRelic();
};
