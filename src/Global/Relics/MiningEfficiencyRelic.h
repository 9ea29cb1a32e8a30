// The mining-efficiency relic ("mining_efficiency"): miners pay three times as often. The
// miners' manager divides its 5 s pay period by CalculateEfficiencyIncrease while it is held.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class MiningEfficiencyRelic : public Relic {
public:
    static constexpr const char* Key = "mining_efficiency";
    static constexpr std::int64_t EfficiencyIncrease = 3;

    MiningEfficiencyRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    double CalculateEfficiencyIncrease() const { return static_cast<double>(EfficiencyIncrease); }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
