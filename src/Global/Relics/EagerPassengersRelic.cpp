/*
 * Sets the common rarity and fills the description with the fixed ticket rate increase, which is
 * shown unscaled for any count.
 */
#include "Global/Relics/EagerPassengersRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

EagerPassengersRelic::EagerPassengersRelic() : Relic(RelicKey) { Rarity = RelicRarity::Common; }

std::string EagerPassengersRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(RelicKey), {{"rate", WrapValueColor(NumberFormat::FormatPercent(TicketRateIncrease))}});
}
