/*
 * Handles the bounty hunter carriage on pickup, then tests for the mecha hunter merge and passes
 * it to RelicMerge::Schedule instead of running it directly. The texts ignore the count and only
 * name the carriage.
 */
#include "Global/Relics/DualWieldRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/MechaHunterRelic.h"
#include "Global/Relics/RelicMerge.h"

DualWieldRelic::DualWieldRelic() : Relic(Key) {}

void DualWieldRelic::OnAcquired() {
    UpgradeOrAddCarriage(BountyHunterKey);
    if (MechaHunterRelic::CanMergeRelicsForMechaHunter()) RelicMerge::Schedule(*this, [] { MechaHunterRelic::MergeRelicsForMechaHunter(); });
}

std::string DualWieldRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"bounty_hunter", GetCarriageDisplayNameWithRarityColor(BountyHunterKey)}});
}

std::string DualWieldRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(BountyHunterKey); }
