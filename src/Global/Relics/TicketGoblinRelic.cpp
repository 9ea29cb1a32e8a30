#include "Global/Relics/TicketGoblinRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

TicketGoblinRelic::TicketGoblinRelic() : Relic(Key) { Rarity = RelicRarity::Common; }

std::string TicketGoblinRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"percent", WrapValueColor(NumberFormat::FormatPercent(TicketValueFactor, 1, false))}});
}
