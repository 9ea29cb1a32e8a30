// The early-in boon, reduced for now to the seconds it takes off the all-in cooldown: 0, 300,
// 600, 900, 1200 and 1800 at levels 0 to 5.
#pragma once

#include <algorithm>

class EarlyInBoon {
public:
    static inline int Level = 0;
    static double GetAllInCooldownReduction() {
        static constexpr double Values[] = {0, 300, 600, 900, 1200, 1800};
        return Values[std::clamp(Level, 0, 5)];
    }
};
