// The cog-wheel relic ("cog_wheel"), a starting relic: a quarter more experience and half as
// many tickets again from a finished run. The profile, the run records and the cash-out prompt
// apply it, passing the run statistics' cog-wheel mark as force; the statistics block writes
// IsOwned first.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class CogWheelRelic : public Relic {
public:
    static constexpr const char* Key = "cog_wheel";
    static constexpr double BonusExp = 0.25;
    static constexpr double BonusTickets = 0.5;
    static constexpr double BonusExpFactor = 1.0 + BonusExp;
    static constexpr double BonusTicketsFactor = 1.0 + BonusTickets;

    CogWheelRelic();

    // The relic bar of the current world holds it.
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    // The base times 1.25 while the run holds the relic or when forced (a recorded run that
    // held it), else the base.
    static double ApplyBonusExp(double exp, bool force = false) { return force || IsOwned() ? exp * BonusExpFactor : exp; }
    // The base times 1.5 rounded to the nearest ticket, halves away from zero, under the same
    // condition; a product beyond the 64-bit range saturates.
    static std::int64_t ApplyBonusTickets(std::int64_t tickets, bool force = false) {
        if (!force && !IsOwned()) return tickets;
        const double t = std::round(static_cast<double>(tickets) * BonusTicketsFactor);
        if (t >= 9223372036854775807.0) return INT64_MAX;
        if (t <= -9223372036854775807.0) return INT64_MIN;
        return static_cast<std::int64_t>(t);
    }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
