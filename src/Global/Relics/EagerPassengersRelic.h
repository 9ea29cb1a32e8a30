// The eager-passengers relic ("eager_passengers"): double ticket drop chances. The ticket
// generator reads ApplyIncreasedTicketRate.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class EagerPassengersRelic : public Relic {
public:
    static constexpr const char* RelicKey = "eager_passengers";
    static constexpr double TicketRateIncrease = 2.0;

    EagerPassengersRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(RelicKey); }
    // The rate times 2 while held (not 1 + 2), else the rate.
    static double ApplyIncreasedTicketRate(double rate) { return IsOwned() ? rate * TicketRateIncrease : rate; }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
