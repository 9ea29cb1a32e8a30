// The risk-management relic, reduced for now to the chest-price reduction that the all-in
// price factor subtracts: 0.0 while the relic is not held, which is always until relics exist.
#pragma once

class RiskManagementRelic {
public:
    static double GetChestPriceReduction() { return Reduction; }
    static inline double Reduction = 0.0;
};
