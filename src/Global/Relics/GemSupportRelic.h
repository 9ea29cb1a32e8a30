// The gem-support relic ("gem_support"): a weapon carriage right behind an income carriage deals
// more damage, 5 % plus 5 % for each star level of that income carriage above the first.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class GemSupportRelic : public Relic {
public:
    static constexpr const char* Key = "gem_support";
    static constexpr double BasePercent = 0.05;
    static constexpr double PercentPerStarLevel = 0.05;

    GemSupportRelic();

    // 0.05 + 0.05 x (star level - 1).
    static double CalculateBonusDamageFromIncomeCarriage(std::int64_t star_level);
    static GemSupportRelic* Held();
};
