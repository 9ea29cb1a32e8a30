/*
 * Describes the mecha-hunter merge as one set of data and leaves the work to RelicMerge. The check
 * and the merge both pass the same set, so they cannot disagree about ingredients or carriages.
 * The description reads the starting level that the set also points to.
 */
#include "Global/Relics/MechaHunterRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/DualWieldRelic.h"
#include "Global/Relics/PenetratingBulletsRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Global/Relics/SerratedRoundsRelic.h"

namespace {

const RelicMerge::CarriageSet& Set() {
    // Built once, on the first call, and then shared by reference. The ingredient name keys stand
    // in the same order as the ingredients, so a change to one list needs the same change in the
    // other. StartingLevel goes in by address, which ties the set to the variable itself and not
    // to its value at first use.
    static const RelicMerge::CarriageSet set{
        .Name = "Mecha Hunter",
        .MergedRelic = MechaHunterRelic::Key,
        .Ingredients = {PenetratingBulletsRelic::Key, SerratedRoundsRelic::Key, DualWieldRelic::Key},
        .IngredientNameKeys = {TRKEY("RELIC_NAME_PENETRATING_BULLETS"), TRKEY("RELIC_NAME_SERRATED_ROUNDS"),
                               TRKEY("RELIC_NAME_DUAL_WIELD")},
        .CarriageA = MechaHunterRelic::MachineGunKey,
        .CarriageB = MechaHunterRelic::BountyHunterKey,
        .MergedCarriage = MechaHunterRelic::CarriageKey,
        .Achievement = "mechahunter",
        .StartingLevel = &MechaHunterRelic::StartingLevel,
        .ExtraLevels = {},
    };
    return set;
}

} // namespace

MechaHunterRelic::MechaHunterRelic() : Relic(Key) {}

bool MechaHunterRelic::CanMergeRelicsForMechaHunter() { return RelicMerge::CanMerge(Set()); }
bool MechaHunterRelic::MergeRelicsForMechaHunter() { return RelicMerge::Merge(Set()); }

std::string MechaHunterRelic::DescribeAt(std::int64_t, bool) const {
    // The level is looked up each time the text is made, as a merge can change StartingLevel while
    // the process runs.
    const std::int64_t level = RelicMerge::StartingLevelToShow(StartingLevel);
    return Engine::TrFormat(DescriptionKey(Key), {{"pierce", WrapValueColor(std::to_string(PenetrateNumber))},
                                                  {"bleeds", WrapValueColor(std::to_string(NumberOfBleeds))},
                                                  {"level", WrapValueColor(std::to_string(level))},
                                                  {"mecha_hunter", GetCarriageDisplayNameWithRarityColor(CarriageKey)},
                                                  {"machine_gun", GetCarriageDisplayNameWithRarityColor(MachineGunKey)},
                                                  {"bounty_hunter", GetCarriageDisplayNameWithRarityColor(BountyHunterKey)}});
}
