// The risk-management relic ("risk_management"): all-in chests cost a quarter less (single
// chests are not affected). The all-in price factor of the run variables subtracts
// GetChestPriceReduction.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class RiskManagementRelic : public Relic {
public:
    static constexpr const char* Key = "risk_management";
    static constexpr double DefaultChestPriceReduction = 0.25;

    RiskManagementRelic();

    double ChestPriceReduction = DefaultChestPriceReduction;

    // ChestPriceReduction of the held relic, else 0.
    static double GetChestPriceReduction();

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
