// The risk-management relic ("risk_management"), reduced for now to the chest-price reduction
// that the all-in price factor subtracts: 0.0 while the run does not hold it.
#pragma once

#include "Global/Relics/Relic.h"

class RiskManagementRelic {
public:
    static constexpr const char* Key = "risk_management";
    // What a held relic gives; neutral until the relic's own behaviour is written.
    static inline double Reduction = 0.0;
    static double GetChestPriceReduction() { return Relic::OwnedValue(Key, 0.0, [](const Relic&) { return Reduction; }); }
};
