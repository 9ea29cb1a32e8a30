// The farming-run relic ("farming_run"), reduced for now to its experience and ticket-rate
// constants and its ownership query.
#pragma once

#include "Global/Relics/Relic.h"

class FarmingRunRelic {
public:
    static constexpr const char* Key = "farming_run";
    // A run holding this relic earns 1 + BonusEXP times the experience.
    static constexpr double BonusEXP = 1.0;
    // Added to the ticket generator's base drop chance while held.
    static constexpr double BonusTicketDropRate = 0.15;
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
