#include "Global/Relics/MineMasterRelic.h"

MineMasterRelic::MineMasterRelic() : Relic(Key) {}

std::int64_t MineMasterRelic::NumberOfExplosions() {
    return OwnedValue(Key, std::int64_t{0}, [](const Relic& relic) { return EffectiveCount(relic.Count) - 1; });
}
