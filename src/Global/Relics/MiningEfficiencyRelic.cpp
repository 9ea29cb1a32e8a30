/*
 * Sets the relic's rarity and builds its description, where the shown number is the fixed increase
 * times the stack count.
 */
#include "Global/Relics/MiningEfficiencyRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

MiningEfficiencyRelic::MiningEfficiencyRelic() : Relic(Key) { Rarity = RelicRarity::Common; }

std::string MiningEfficiencyRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"efficiency_increase", CountedValue(count, preview, [](std::int64_t n) {
                                                       // For n = 2 the text gets 3 x 2 = 6, formatted with
                                                       // separators.
                                                       return NumberFormat::FormatNumberWithSeparators(
                                                           static_cast<double>(EfficiencyIncrease * n), false);
                                                   })}});
}
