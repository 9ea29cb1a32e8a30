// The cog-wheel relic, reduced for now to the ownership query that the run statistics save
// reads and the bonus it gives a finished run's experience and tickets. Until the relic bar
// exists no run owns it; tests set the flag directly.
#pragma once

#include <cmath>
#include <cstdint>

class CogWheelRelic {
public:
    static constexpr double BonusExpFactor = 1.25;
    static constexpr double BonusTicketsFactor = 1.5;

    static bool IsOwned() { return Owned; }
    static inline bool Owned = false;

    static double ApplyBonusExp(double exp, bool has_cog_wheel) { return has_cog_wheel ? exp * BonusExpFactor : exp; }
    // Rounded to the nearest ticket; a product beyond the 64-bit range saturates.
    static std::int64_t ApplyBonusTickets(std::int64_t tickets, bool has_cog_wheel) {
        if (!has_cog_wheel) return tickets;
        const double t = std::round(static_cast<double>(tickets) * BonusTicketsFactor);
        if (t >= 9223372036854775807.0) return INT64_MAX;
        if (t <= -9223372036854775807.0) return INT64_MIN;
        return static_cast<std::int64_t>(t);
    }
};
