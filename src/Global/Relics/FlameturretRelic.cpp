/*
 * Holds the recipe that merges three relics and two carriage kinds into the flameturret, and words
 * the relic's description. The check and the merge both pass the same Set() to RelicMerge, so they
 * can't disagree about the ingredients. StartingLevel links the two halves: the recipe points to
 * it and DescribeAt reads it.
 */
#include "Global/Relics/FlameturretRelic.h"

#include <algorithm>

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/CombustionRelic.h"
#include "Global/Relics/FlamerRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/RelicMerge.h"
#include "Global/Relics/TurretOffenseRelic.h"
#include "Util/NumberFormat.h"

namespace {

const RelicMerge::CarriageSet& Set() {
    static const RelicMerge::CarriageSet set{
        .Name = "Flameturret",
        .MergedRelic = FlameturretRelic::Key,
        .Ingredients = {FlamerRelic::Key, CombustionRelic::Key, TurretOffenseRelic::Key},
        .IngredientNameKeys = {TRKEY("RELIC_NAME_FLAMER"), TRKEY("RELIC_NAME_COMBUSTION"), TRKEY("RELIC_NAME_TURRET_OFFENSE")},
        .CarriageA = FlameturretRelic::TurretKey,
        .CarriageB = FlamerRelic::FlamethrowerKey,
        .MergedCarriage = FlameturretRelic::CarriageKey,
        .Achievement = "flameturret",
        .StartingLevel = &FlameturretRelic::StartingLevel,
        .ExtraLevels =
            [](const RelicManager& relics) {
                // Counts the turret offense relics on the bar, so it has to run while they are
                // still there: a count of 0 yields no extra levels.
                const std::int64_t stacks = relics.CountRelic(TurretOffenseRelic::Key);
                // Three stacks give (3 - 1) x 3 = 6 extra levels, one stack gives 0, and the clamp
                // turns the -3 of an empty count into 0. The explicit template type is needed
                // because the literal 0 is an int.
                return std::max<std::int64_t>((stacks - 1) * FlameturretRelic::LevelsPerExtraTurretOffenseStack, 0);
            },
    };
    return set;
}

} // namespace

FlameturretRelic::FlameturretRelic() : Relic(Key) {}

bool FlameturretRelic::CanMergeRelicsForFlameturret() { return RelicMerge::CanMerge(Set()); }
bool FlameturretRelic::MergeRelicsForFlameturret() { return RelicMerge::Merge(Set()); }

std::string FlameturretRelic::DescribeAt(std::int64_t, bool) const {
    const std::int64_t level = RelicMerge::StartingLevelToShow(StartingLevel);
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"burns", WrapValueColor(std::to_string(NumberOfBurns))},
                             {"level", WrapValueColor(std::to_string(level))},
                             {"radius", WrapValueColor(NumberFormat::FormatFloat(DamageIncreaseRadius, 0))},
                             {"damage_increase", WrapValueColor(NumberFormat::FormatPercent(IncreasedDamageTakenPercent))},
                             {"flameturret", GetCarriageDisplayNameWithRarityColor(CarriageKey)},
                             {"engineer", GetCarriageDisplayNameWithRarityColor(TurretKey)},
                             {"flamethrower", GetCarriageDisplayNameWithRarityColor(FlamerRelic::FlamethrowerKey)}});
}
