/*
 * Sets the rarity and fills the description from the two bonus constants, with the same text at
 * every count; the bonuses are not applied here.
 */
#include "Global/Relics/FarmingRunRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

FarmingRunRelic::FarmingRunRelic() : Relic(Key) { Rarity = RelicRarity::Uncommon; }

std::string FarmingRunRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"percent", WrapValueColor(NumberFormat::FormatPercent(BonusTicketDropRate))},
                                                  {"exp_percent", WrapValueColor(NumberFormat::FormatPercent(BonusEXP))}});
}
