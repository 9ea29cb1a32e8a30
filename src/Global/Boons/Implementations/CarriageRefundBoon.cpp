// The carriage-refund boon; see CarriageRefundBoon.h.
#include "Global/Boons/Implementations/CarriageRefundBoon.h"

#include <algorithm>

#include <fmt/format.h>

// Pairs two tables by level: ValueTable gives the carriages needed per refund, RerollsTable the
// rolls it pays. The value falls as the level rises, so refunds come more often.
CarriageRefundBoon::CarriageRefundBoon() : Boon(ItemKey) {
    CostTable = {0, 50, 150, 300, 500, 850};
    ValueTable = {0, 7, 6, 5, 4, 3};
}

std::int64_t CarriageRefundBoon::RerollsAt(int level) {
    return RerollsTable[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(RerollsTable.size()) - 1))];
}

std::string CarriageRefundBoon::GetFormattedDescription(bool preview) const {
    const int next = Level == INT32_MAX ? Level : Level + 1;
    // Both placeholders are needed: from level 1 to 2 the carriages drop from 7 to 6 while the
    // rolls stay at 1.
    return FillDescription({{"value", ShowPair(fmt::format("{}", GetIValue()), fmt::format("{}", GetNextLevelIValue()), preview)},
                            {"reroll", ShowPair(fmt::format("{}", RerollsAt(Level)), fmt::format("{}", RerollsAt(next)), preview)}});
}
