/*
 * Tells how many creatures a bullet passes through, from the held relic's stack count, and asks
 * for the mecha hunter merge on acquiring when it is possible. The description uses the same
 * formula, so text and effect agree.
 */
#include "Global/Relics/PenetratingBulletsRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Relics/MechaHunterRelic.h"
#include "Global/Relics/RelicMerge.h"

PenetratingBulletsRelic::PenetratingBulletsRelic() : Relic(Key) {}

std::int64_t PenetratingBulletsRelic::GetNumberOfEnemiesPenetrated() {
    const Relic* relic = FindOwned(Key);
    // A held relic gives at least 1, so 0 stands for not holding it.
    return relic ? GetPenetrateNumber(relic->Count) : 0;
}

void PenetratingBulletsRelic::OnAcquired() {
    // The merge is handed to RelicMerge as a callback and not called directly here.
    if (MechaHunterRelic::CanMergeRelicsForMechaHunter()) RelicMerge::Schedule(*this, [] { MechaHunterRelic::MergeRelicsForMechaHunter(); });
}

std::string PenetratingBulletsRelic::DescribeAt(std::int64_t count, bool preview) const {
    // A kind the profile has not unlocked yet is not named.
    const std::string hunter = TrainDb::IsCarriageUnlocked(BountyHunterKey) ? GetCarriageDisplayNameWithRarityColor(BountyHunterKey) : "???";
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"bounty_hunter", hunter},
                             {"number", CountedValue(count, preview, [](std::int64_t n) { return std::to_string(GetPenetrateNumber(n)); })}});
}
