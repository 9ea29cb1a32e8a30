#include "Global/Relics/TicketExchangeRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

TicketExchangeRelic::TicketExchangeRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    IsUnique = false;
}

std::string TicketExchangeRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"percent", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatPercent(GemValueIncrease * static_cast<double>(n));
                                                   })}});
}
