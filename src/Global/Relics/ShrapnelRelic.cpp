#include "Global/Relics/ShrapnelRelic.h"

ShrapnelRelic::ShrapnelRelic() : Relic(Key) {}

std::int64_t ShrapnelRelic::Bleeds() {
    return OwnedValue(Key, std::int64_t{0}, [](const Relic& relic) { return Bleeds(relic.Count); });
}

std::int64_t ShrapnelRelic::Burns() {
    return OwnedValue(Key, std::int64_t{0}, [](const Relic& relic) { return Burns(relic.Count); });
}

double ShrapnelRelic::AreaOfEffectIncrease() {
    return OwnedValue(Key, 0.0, [](const Relic& relic) { return AreaOfEffectIncrease(relic.Count); });
}
