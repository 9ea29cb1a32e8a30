// The ticket-goblin relic ("ticket_goblin"), reduced for now to its ownership query: while the
// run holds it, the ticket generator doubles every ticket amount it credits.
#pragma once

#include "Global/Relics/Relic.h"

class TicketGoblinRelic {
public:
    static constexpr const char* Key = "ticket_goblin";
    // Shown in the description only.
    static constexpr double TicketValueFactor = 1.0;
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
