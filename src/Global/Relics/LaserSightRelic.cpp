#include "Global/Relics/LaserSightRelic.h"

LaserSightRelic::LaserSightRelic() : Relic(Key) {}

std::int64_t LaserSightRelic::HeldBonusDamage() {
    const auto* relic = dynamic_cast<const LaserSightRelic*>(FindOwned(Key));
    return relic ? relic->BonusDamage() : 0;
}
