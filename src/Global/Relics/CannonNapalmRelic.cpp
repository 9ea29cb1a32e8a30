#include "Global/Relics/CannonNapalmRelic.h"

CannonNapalmRelic::CannonNapalmRelic() : Relic(Key) {}

double CannonNapalmRelic::GetAreaOfEffect() {
    return OwnedValue(Key, 0.0, [](const Relic& relic) { return GetAreaOfEffect(relic.Count); });
}

double CannonNapalmRelic::GetDamagePerTick() {
    return OwnedValue(Key, 0.0, [](const Relic& relic) { return GetDamagePerTick(relic.Count); });
}
