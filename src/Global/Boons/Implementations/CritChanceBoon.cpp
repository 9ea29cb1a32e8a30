// The crit-chance boon; see CritChanceBoon.h.
#include "Global/Boons/Implementations/CritChanceBoon.h"

#include "Util/NumberFormat.h"

// Stores crit chance in whole percent and derives both description texts from that one value.
CritChanceBoon::CritChanceBoon() : Boon(ItemKey) {
    CostTable = {0, 100, 250, 500, 1000, 2500};
    ValueTable = {0, 1, 2, 3, 4, 5};
}

std::string CritChanceBoon::GetFormattedDescription(bool preview) const {
    // FormatPercent takes a fraction, hence the division. At level 3 crit is 0.03, and the damage
    // shown comes from 0.03 * 10 = 0.3.
    const double crit = GetValue() / 100.0, next = GetNextLevelValue() / 100.0;
    return FillDescription({{"crit", ShowPair(NumberFormat::FormatPercent(crit), NumberFormat::FormatPercent(next), preview)},
                            {"damage", ShowPair(NumberFormat::FormatPercent(crit * 10.0), NumberFormat::FormatPercent(next * 10.0), preview)}});
}
