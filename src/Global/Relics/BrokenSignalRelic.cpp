/*
 * Raises the banish counter in GameVars when the relic is taken, and describes it with the same
 * formula, so text and effect agree.
 */
#include "Global/Relics/BrokenSignalRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Util/NumberFormat.h"

BrokenSignalRelic::BrokenSignalRelic() : Relic(Key) { Rarity = RelicRarity::Common; }

// Adds to what is already there; a Count of 1 gives 1 + 1 = 2.
void BrokenSignalRelic::OnAcquired() { GameVars::Banishes += NumberOfBanishes(Count); }

std::string BrokenSignalRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"value", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatNumberWithSeparators(static_cast<double>(NumberOfBanishes(n)), false);
                                                   })}});
}
