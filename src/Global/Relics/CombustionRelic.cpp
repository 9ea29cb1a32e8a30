#include "Global/Relics/CombustionRelic.h"

CombustionRelic::CombustionRelic() : Relic(Key) {}

double CombustionRelic::GetBonusDamagePercent() {
    return OwnedValue(Key, 0.0, [](const Relic&) { return BonusDamagePercent; });
}
