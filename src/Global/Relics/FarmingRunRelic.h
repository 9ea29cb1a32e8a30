// The farming-run relic ("farming_run"): more tickets and double experience, but the run ends at
// the first super boss that drops a gem. The ticket generator, the run statistics and the game
// scene read its statics and apply the rules.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class FarmingRunRelic : public Relic {
public:
    static constexpr const char* Key = "farming_run";
    // A run holding this relic earns 1 + BonusEXP times the experience.
    static constexpr double BonusEXP = 1.0;
    // Added to the ticket generator's base drop chance while held.
    static constexpr double BonusTicketDropRate = 0.15;

    FarmingRunRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
