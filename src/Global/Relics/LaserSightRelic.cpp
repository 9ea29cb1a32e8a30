/*
 * Supplies the flat damage bonus of the held relic and writes the same formula into the
 * description, so that 3 stacks give 1 + 2 x 3 = 7 in both.
 */
#include "Global/Relics/LaserSightRelic.h"

#include <string>

#include "Engine/Translation/TranslationServer.h"

LaserSightRelic::LaserSightRelic() : Relic(Key) {}

std::int64_t LaserSightRelic::HeldBonusDamage() {
    const auto* relic = dynamic_cast<const LaserSightRelic*>(FindOwned(Key));
    // Without the relic the cast yields null and the bonus is 0.
    return relic ? relic->BonusDamage() : 0;
}

std::string LaserSightRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"value", CountedValue(count, preview, [](std::int64_t n) {
                                                       return std::to_string(CalculateDamageIncrease(n));
                                                   })}});
}
