// The ticket-exchange relic ("ticket_exchange"): tickets turn into bonus gem value. While its
// increase is above zero the ticket generator credits gem value instead of tickets, and the
// game scene hides the ticket counter.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class TicketExchangeRelic : public Relic {
public:
    static constexpr const char* Key = "ticket_exchange";
    static constexpr double GemValueIncrease = 1.0;

    TicketExchangeRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // GemValueIncrease per stack of the held relic, 0 without it.
    static double GetCurrentLevelGemValueIncrease() {
        return Relic::OwnedValue(Key, 0.0, [](const Relic& r) { return GemValueIncrease * static_cast<double>(EffectiveCount(r.Count)); });
    }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
