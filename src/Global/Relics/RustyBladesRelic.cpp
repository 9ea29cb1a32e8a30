#include "Global/Relics/RustyBladesRelic.h"

RustyBladesRelic::RustyBladesRelic() : Relic(Key) {}

std::int64_t RustyBladesRelic::HeldCount() {
    return OwnedValue<std::int64_t>(Key, 0, [](const Relic& relic) { return std::clamp<std::int64_t>(relic.Count, 1, MaxStacks); });
}
