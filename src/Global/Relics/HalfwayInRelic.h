// The halfway-in relic ("halfway_in"), reduced for now to its current all-in discount: 0.0
// while the run does not hold it.
#pragma once

#include "Global/Relics/Relic.h"

class HalfwayInRelic {
public:
    static constexpr const char* Key = "halfway_in";
    // What a held relic gives; neutral until the relic's own behaviour is written.
    static inline double Discount = 0.0;
    static double GetCurrentDiscount() { return Relic::OwnedValue(Key, 0.0, [](const Relic&) { return Discount; }); }
};
