// The quick-run relic ("quick_run"), a starting relic: the run starts with the farming-run and
// the ticket-goblin relics. The game scene calls AddRelics at the start of a new run and, when a
// super boss ends a farming run, Unlock, which grants quick_run once both relics it adds are
// unlocked and seen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class QuickRunRelic : public Relic {
public:
    static constexpr const char* Key = "quick_run";
    static constexpr const char* FarmingRunKey = "farming_run";
    static constexpr const char* TicketGoblinKey = "ticket_goblin";
    static constexpr std::array<const char*, 2> RelicsToAdd{FarmingRunKey, TicketGoblinKey};

    QuickRunRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // Adds RelicsToAdd in order through the relic bar; false at the first that fails (those
    // added before it stay), false without a bar.
    static bool AddRelics();
    // False (nothing changed) when already unlocked explicitly or a requirement is missing;
    // else the result of the profile's forced unlock.
    static bool Unlock();

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
