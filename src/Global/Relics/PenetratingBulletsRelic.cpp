#include "Global/Relics/PenetratingBulletsRelic.h"

PenetratingBulletsRelic::PenetratingBulletsRelic() : Relic(Key) {}

std::int64_t PenetratingBulletsRelic::GetNumberOfEnemiesPenetrated() {
    const Relic* relic = FindOwned(Key);
    return relic ? 1 + relic->Count : 0;
}
