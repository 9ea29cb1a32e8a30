// The ticket-dump boon ("ticket_dump"): a hundred levels for the player with tickets to spare,
// each adding 0.1 % to every weapon's percentage damage. No tables: its price rises in bands
// with the level (50,000 for the first, 100,000,000 for the last) and its value is level / 1000.
// Locked until every other boon is at its maximum; asked afresh each time.
#pragma once

#include <cstdint>

#include "Global/Boons/BoonDb.h"

class TicketDumpBoon : public Boon {
public:
    static constexpr const char* ItemKey = "ticket_dump";

    TicketDumpBoon();

    static double GetBonusPercentDamage() {
        const TicketDumpBoon& boon = BoonDb::Get<TicketDumpBoon>();
        return boon.Level <= 0 ? 0.0 : boon.GetValue();
    }
    // The price of going from level n - 1 to level n.
    static std::int64_t CostOfLevel(std::int64_t n);

    bool IsUnlocked() const override { return BoonDb::IsAllBoonsMaxedOutExceptTicketDump(); }
    std::int64_t GetCurrentLevelTotalCost() const override;
    std::int64_t GetCurrentLevelCost() const override { return CostOfLevel(Level); }
    std::int64_t GetNextLevelCost() const override { return CostOfLevel(static_cast<std::int64_t>(Level) + 1); }
    double GetValue() const override { return Level / 1000.0; }
    double GetNextLevelValue() const override { return (static_cast<double>(Level) + 1.0) / 1000.0; }
    std::string GetFormattedDescription(bool preview = false) const override;
};
