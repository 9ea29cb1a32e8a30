// The cheaper-all-in boon; see CheaperAllinBoon.h.
#include "Global/Boons/Implementations/CheaperAllinBoon.h"

#include "Global/Global.h"
#include "Global/MetaData.h"

// Sets the discount table as fractions and ties availability to the profile's all-in feature,
// which is looked up on each IsUnlocked call.
CheaperAllinBoon::CheaperAllinBoon() : Boon(ItemKey) {
    CostTable = {0, 250, 500, 1000, 2000, 3500};
    ValueTable = {0, 0.03, 0.06, 0.09, 0.12, 0.15};
    SetIsPercentage(true);
}

bool CheaperAllinBoon::IsUnlocked() const { return Global::Meta().IsFeatureUnlocked(MetaData::Feature_AllIn); }
