// The ticket-goblin relic ("ticket_goblin"): while the run holds it, the ticket generator
// doubles every ticket amount it credits.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class TicketGoblinRelic : public Relic {
public:
    static constexpr const char* Key = "ticket_goblin";
    // Shown in the description only.
    static constexpr double TicketValueFactor = 1.0;

    TicketGoblinRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
