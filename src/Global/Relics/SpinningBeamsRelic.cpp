#include "Global/Relics/SpinningBeamsRelic.h"

#include <algorithm>

SpinningBeamsRelic::SpinningBeamsRelic() : Relic(Key) {}

std::int64_t SpinningBeamsRelic::HeldCount() {
    return OwnedValue<std::int64_t>(Key, 0, [](const Relic& relic) {
        return std::clamp<std::int64_t>(relic.Count, 1, MaxStacks);
    });
}
