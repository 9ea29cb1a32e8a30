#include "Global/Relics/TurretOffenseRelic.h"

TurretOffenseRelic::TurretOffenseRelic() : Relic(Key) {}

double TurretOffenseRelic::GetTurretBonusDamagePercent() {
    return OwnedValue(Key, 0.0, [](const Relic& relic) {
        return BasePercentDamage + PercentDamagePerStack * static_cast<double>(EffectiveCount(relic.Count));
    });
}

double TurretOffenseRelic::GetAreaOfEffect() {
    return OwnedValue(Key, 0.0, [](const Relic& relic) {
        return BaseAreaOfEffect + AreaOfEffectPerStack * static_cast<double>(EffectiveCount(relic.Count));
    });
}

double TurretOffenseRelic::GetIncreasedDamagePercentTaken() { return GetTurretBonusDamagePercent(); }
