/*
 * Hands out a machine gun when taken, then asks the mecha hunter whether its merge is possible and
 * passes that merge to RelicMerge instead of running it directly.
 */
#include "Global/Relics/SerratedRoundsRelic.h"

#include "Global/Relics/MechaHunterRelic.h"
#include "Global/Relics/RelicMerge.h"

SerratedRoundsRelic::SerratedRoundsRelic() : Relic(Key) {}

void SerratedRoundsRelic::OnAcquired() {
    AddCarriageToTrain(MachineGunKey, 1);
    if (MechaHunterRelic::CanMergeRelicsForMechaHunter()) RelicMerge::Schedule(*this, [] { MechaHunterRelic::MergeRelicsForMechaHunter(); });
}

std::string SerratedRoundsRelic::GainTextAt(std::int64_t) const { return CreateGainOneText(MachineGunKey, 1, 1); }
