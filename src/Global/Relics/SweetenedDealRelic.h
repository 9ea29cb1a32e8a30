// The sweetened-deal relic ("sweetened_deal"), reduced for now to the chance that a carriage
// taken from a chest joins the train one star level higher: 0.0 while the run does not hold it.
#pragma once

#include "Global/Relics/Relic.h"

class SweetenedDealRelic {
public:
    static constexpr const char* Key = "sweetened_deal";
    static constexpr double BaseChance = 0.15;
    // 0.15 per stack while held.
    static double GetChanceToUpgrade() {
        return Relic::OwnedValue(Key, 0.0, [](const Relic& relic) {
            return BaseChance * static_cast<double>(Relic::EffectiveCount(relic.Count));
        });
    }
};
