// The eager-passengers relic ("eager_passengers"), reduced for now to the factor it puts on the
// ticket generator's drop chances while the run holds it.
#pragma once

#include "Global/Relics/Relic.h"

class EagerPassengersRelic {
public:
    static constexpr const char* RelicKey = "eager_passengers";
    static constexpr double TicketRateIncrease = 2.0;
    static bool IsOwned() { return Relic::IsKeyOwned(RelicKey); }
    // The rate times 2 while held (not 1 + 2).
    static double ApplyIncreasedTicketRate(double rate) { return IsOwned() ? rate * TicketRateIncrease : rate; }
};
