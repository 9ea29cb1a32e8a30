/*
 * Sets the rarity and reads the price cut from the relic instance, both for callers and for the
 * description.
 */
#include "Global/Relics/RiskManagementRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

RiskManagementRelic::RiskManagementRelic() : Relic(Key) { Rarity = RelicRarity::Rare; }

double RiskManagementRelic::GetChestPriceReduction() {
    // A dynamic_cast of null yields null, so a missing relic ends in 0.0.
    const auto* relic = dynamic_cast<const RiskManagementRelic*>(FindOwned(Key));
    return relic ? relic->ChestPriceReduction : 0.0;
}

std::string RiskManagementRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"value", WrapValueColor(NumberFormat::FormatPercent(ChestPriceReduction))}});
}
