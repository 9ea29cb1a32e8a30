// The long-game boon; see LongGameBoon.h.
#include "Global/Boons/Implementations/LongGameBoon.h"

#include "Util/NumberFormat.h"

// Sets a two-level speed table whose row 0 equals DefaultMaxSpeed, and takes its unlocking from
// the state of the other boons in the registry.
LongGameBoon::LongGameBoon() : Boon(ItemKey) {
    MaxLevel = 2;
    CostTable = {0, 50000, 250000};
    ValueTable = {3, 4, 5};
}

bool LongGameBoon::IsUnlocked() const { return BoonDb::IsAllBoonsMaxedOutExceptLongGameAndTicketDump(); }

std::string LongGameBoon::GetFormattedDescription(bool preview) const {
    // At the maximum the next value clamps to the current one, so a preview would read 5.0 >> 5.0.
    return FillDescription({{"value", ShowPair(NumberFormat::FormatFloat(GetValue(), 1), NumberFormat::FormatFloat(GetNextLevelValue(), 1),
                                               preview && !IsMaxLevel())}});
}
