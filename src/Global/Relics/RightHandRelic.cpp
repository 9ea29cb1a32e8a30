/*
 * Sets the starting rarity and fills the description from two class constants, so neither the
 * stack count nor the preview flag changes the text.
 */
#include "Global/Relics/RightHandRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

RightHandRelic::RightHandRelic() : Relic(Key) { Rarity = RelicRarity::Starting; }

std::string RightHandRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"level", WrapValueColor(NumberFormat::Format(StartingLevel))},
                                                  {"pity_chance", WrapValueColor(NumberFormat::FormatPercent(BasePityChanceIncrease))}});
}
