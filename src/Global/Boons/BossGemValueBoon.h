// The boss-gem-value boon ("boss_gem_value"), reduced for now to its current value and the
// factor it puts on the gem-value rise of a boss kill.
#pragma once

#include "Util/LargeNumber.h"

class BossGemValueBoon {
public:
    static constexpr const char* Key = "boss_gem_value";
    // The boon's value at its current level (0 at level 0).
    static inline double Value = 0.0;
    // The amount times 1 plus the boon's value, truncating.
    static LargeNumber ModifyGemValue(const LargeNumber& amount) {
        return Value == 0.0 ? amount : amount.multiply_percent(1.0 + Value);
    }
};
