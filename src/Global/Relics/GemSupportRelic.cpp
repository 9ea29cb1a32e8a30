#include "Global/Relics/GemSupportRelic.h"

GemSupportRelic::GemSupportRelic() : Relic(Key) {}

double GemSupportRelic::CalculateBonusDamageFromIncomeCarriage(std::int64_t star_level) {
    return BasePercent + PercentPerStarLevel * static_cast<double>(star_level - 1);
}

GemSupportRelic* GemSupportRelic::Held() { return dynamic_cast<GemSupportRelic*>(FindOwned(Key)); }
