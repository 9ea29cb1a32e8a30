// The ticket-dump boon; see TicketDumpBoon.h.
#include "Global/Boons/Implementations/TicketDumpBoon.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "Util/NumberFormat.h"

// Prices levels by formula instead of by table, in bands that grow steeper up to a flat price from
// level 100 on. The total cost sums those bands, and the description shows the value, the level
// and the maximum.
TicketDumpBoon::TicketDumpBoon() : Boon(ItemKey) {
    MaxLevel = 100;
    // The base class fills both tables with default rows; emptied, they make CostAt and ValueAt
    // return 0.
    CostTable.clear();
    ValueTable.clear();
}

std::int64_t TicketDumpBoon::CostOfLevel(std::int64_t n) {
    if (n <= 0) return 0;
    if (n == 1) return 50000;
    if (n <= 11) return 100000 * (n - 1);
    // Level 11 costs 1000000 and level 12 costs 250000 * 5 = 1250000.
    if (n <= 47) return 250000 * (n - 7);
    if (n <= 87) return 500000 * (n - 27);
    if (n <= 98) return 1000000 * (n - 48);
    if (n == 99) return 75000000;
    return 100000000;
}

std::int64_t TicketDumpBoon::GetCurrentLevelTotalCost() const {
    // The banded levels summed, then every level past the last band at its flat price.
    constexpr std::int64_t LastBand = 100;
    std::int64_t total = 0;
    // The cap keeps this to 100 steps at most, however high Level is.
    for (std::int64_t n = 1; n <= std::min<std::int64_t>(Level, LastBand); ++n) total += CostOfLevel(n);
    const std::int64_t beyond = static_cast<std::int64_t>(Level) - LastBand;
    if (beyond <= 0) return total;
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // Dividing the remaining room avoids the overflow that multiplying first could cause.
    if (beyond > (Max - total) / CostOfLevel(LastBand)) return Max;
    return total + beyond * CostOfLevel(LastBand);
}

std::string TicketDumpBoon::GetFormattedDescription(bool preview) const {
    const std::string value = NumberFormat::FormatPercent(GetValue(), 1);
    const std::string level = fmt::format("{}", Level);
    return FillDescription({{"value", ShowPair(value, NumberFormat::FormatPercent(GetNextLevelValue(), 1), preview)},
                            {"level", ShowPair(level, fmt::format("{}", static_cast<std::int64_t>(Level) + 1), preview)},
                            {"max_level", fmt::format("{}", MaxLevel)}});
}
