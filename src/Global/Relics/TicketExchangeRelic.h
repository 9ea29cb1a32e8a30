// The ticket-exchange relic ("ticket_exchange"), reduced for now to its gem-value increase:
// while it is above zero the ticket generator turns tickets into bonus gem value.
#pragma once

#include "Global/Relics/Relic.h"

class TicketExchangeRelic {
public:
    static constexpr const char* Key = "ticket_exchange";
    static constexpr double GemValueIncrease = 1.0;
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // GemValueIncrease per stack of the held relic, 0 without it.
    static double GetCurrentLevelGemValueIncrease() {
        return Relic::OwnedValue(Key, 0.0, [](const Relic& r) { return GemValueIncrease * static_cast<double>(r.Count > 1 ? r.Count : 1); });
    }
};
