// The deal-with-the-devil relic ("deal_devil"), reduced for now to the enemy health bonus that
// the endless-mode director adds while the run holds it and the factor it puts on a boss's
// gem-value rise and on the ticket generator's drop chances.
#pragma once

#include "Global/Relics/Relic.h"
#include "Util/LargeNumber.h"

class DealDevilRelic {
public:
    static constexpr const char* Key = "deal_devil";
    // Added to the creatures' health factor from relics while held.
    static constexpr double BonusEnemyHealth = 0.25;

    // The bonus gem-value factor and ticket rate per stack.
    static constexpr double BonusGemValuePerStack = 2.0;
    static constexpr double BonusTicketDropRate = 2.0;

    // The relic bar of the current world holds it.
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    // The held relic's bonus gem-value factor, 0 without it.
    static double BonusGemValueFactor() {
        return Relic::OwnedValue(Key, 0.0, [](const Relic& r) {
            return BonusGemValuePerStack * static_cast<double>(r.Count > 1 ? r.Count : 1);
        });
    }
    // The rate times 1 plus the held relic's ticket rate (2 per stack), else the rate.
    static double ApplyIncreasedTicketRate(double rate) {
        return rate * (1.0 + Relic::OwnedValue(Key, 0.0, [](const Relic& r) {
                           return BonusTicketDropRate * static_cast<double>(r.Count > 1 ? r.Count : 1);
                       }));
    }
    // The amount times 1 plus that factor, truncating.
    static LargeNumber ModifyGemValue(const LargeNumber& amount) {
        const double factor = BonusGemValueFactor();
        return factor == 0.0 ? amount : amount.multiply_percent(1.0 + factor);
    }
};
