#include "Global/Relics/AssassinRelic.h"

AssassinRelic::AssassinRelic() : Relic(Key) {}

double AssassinRelic::GetDamagePercentIncrease(std::int64_t boss_kills) const {
    return (BasePercent + PercentPerStack * static_cast<double>(EffectiveCount(Count))) * static_cast<double>(boss_kills);
}

AssassinRelic* AssassinRelic::Held() { return dynamic_cast<AssassinRelic*>(FindOwned(Key)); }

void AssassinRelic::SetLastKill(const std::string& carriage_key) {
    if (AssassinRelic* relic = Held()) relic->LastKill = carriage_key;
}
