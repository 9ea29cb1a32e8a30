/*
 * Runs the pickup effect and builds the texts of the relic. On acquisition the disc carriage is
 * handled first, and only then is the merge condition tested. Count and preview are ignored by
 * both texts, so they read the same for any number held.
 */
#include "Global/Relics/ChargedDiscsRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/ElectricCoilRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Util/NumberFormat.h"

ChargedDiscsRelic::ChargedDiscsRelic() : Relic(Key) {}

void ChargedDiscsRelic::OnAcquired() {
    UpgradeOrAddCarriage(DiscKey);
    // The merge goes through RelicMerge::Schedule with this relic as its context instead of being
    // called straight from the relic's own acquisition callback.
    if (ElectricCoilRelic::CanMergeRelicsForElectricCoil()) RelicMerge::Schedule(*this, [] { ElectricCoilRelic::MergeRelicsForElectricCoil(); });
}

std::string ChargedDiscsRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"disc", GetCarriageDisplayNameWithRarityColor(DiscKey)},
                                                  {"radius", WrapValueColor(NumberFormat::FormatFloat(Radius, 1))},
                                                  {"stun_seconds", WrapValueColor(NumberFormat::FormatFloat(StunTimeSeconds, 1))},
                                                  {"damage_increase", WrapValueColor(NumberFormat::FormatPercent(DamageIncrease))},
                                                  {"seconds", WrapValueColor(NumberFormat::FormatFloat(ChargeDurationSeconds, 1))}});
}

std::string ChargedDiscsRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(DiscKey); }
