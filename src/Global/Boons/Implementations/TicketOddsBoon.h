// The ticket-odds boon ("ticket_odds"): raises the ticket generator's drop chance by its value.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class TicketOddsBoon : public Boon {
public:
    static constexpr const char* ItemKey = "ticket_odds";

    TicketOddsBoon() : Boon(ItemKey) {
        CostTable = {0, 50, 200, 500, 1000, 2000};
        ValueTable = {0, 0.2, 0.4, 0.6, 0.8, 1};
        SetIsPercentage(true);
    }

    // The chance times 1 plus the boon's value.
    static double ApplyBonusTicketDropPercent(double chance) { return chance * (1.0 + BoonDb::Get<TicketOddsBoon>().GetValue()); }
};
