/*
 * Sets the rarity, keeps the relic out of the shop and fills the description with the two fixed
 * bonus shares, whatever the count.
 */
#include "Global/Relics/CogWheelRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

CogWheelRelic::CogWheelRelic() : Relic(Key) {
    Rarity = RelicRarity::Starting;
    AppearsInShop = false;
}

std::string CogWheelRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"exp", WrapValueColor(NumberFormat::FormatPercent(BonusExp))},
                                                  {"tickets", WrapValueColor(NumberFormat::FormatPercent(BonusTickets))}});
}
