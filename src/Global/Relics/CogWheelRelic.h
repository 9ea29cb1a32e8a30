// The cog-wheel relic ("cog_wheel"), a starting relic, reduced for now to the ownership query
// that the run statistics save reads and the bonus it gives a finished run's experience and
// tickets.
#pragma once

#include <cmath>
#include <cstdint>

#include "Global/Relics/Relic.h"

class CogWheelRelic {
public:
    static constexpr const char* Key = "cog_wheel";
    static constexpr double BonusExpFactor = 1.25;
    static constexpr double BonusTicketsFactor = 1.5;

    // The relic bar of the current world holds it.
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    // The base times 1.25 while the run holds the relic or when forced (a recorded run that
    // held it), else the base.
    static double ApplyBonusExp(double exp, bool force = false) { return force || IsOwned() ? exp * BonusExpFactor : exp; }
    // The base times 1.5 rounded to the nearest ticket under the same condition; a product
    // beyond the 64-bit range saturates.
    static std::int64_t ApplyBonusTickets(std::int64_t tickets, bool force = false) {
        if (!force && !IsOwned()) return tickets;
        const double t = std::round(static_cast<double>(tickets) * BonusTicketsFactor);
        if (t >= 9223372036854775807.0) return INT64_MAX;
        if (t <= -9223372036854775807.0) return INT64_MIN;
        return static_cast<std::int64_t>(t);
    }
};
