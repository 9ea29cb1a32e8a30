// The early-in boon; see EarlyInBoon.h.
#include "Global/Boons/Implementations/EarlyInBoon.h"

#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Util/NumberFormat.h"

// Stores the reduction in seconds, but describes the cooldown that remains, in minutes.
EarlyInBoon::EarlyInBoon() : Boon(ItemKey) {
    CostTable = {0, 500, 1500, 3000, 5000, 7500};
    ValueTable = {0, 300, 600, 900, 1200, 1800};
}

bool EarlyInBoon::IsUnlocked() const { return Global::Meta().IsFeatureUnlocked(MetaData::Feature_AllIn); }

std::string EarlyInBoon::GetFormattedDescription(bool preview) const {
    // At level 2 this is (3600 - 600) / 60 = 50 and at level 3 it is 45, so the preview reads 50
    // >> 45.
    auto minutes = [](double reduction) { return NumberFormat::FormatFloat((StartingCooldownSeconds - reduction) / 60.0, 0); };
    return FillDescription({{"value", ShowPair(minutes(GetValue()), minutes(GetNextLevelValue()), preview)}});
}
