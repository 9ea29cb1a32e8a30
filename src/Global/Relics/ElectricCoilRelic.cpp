/*
 * Merges charged discs and static discharge into the electric coil and words the relic's
 * description. Set() holds the recipe, and both merge calls hand that same recipe to RelicMerge.
 * The recipe carries a pointer to StartingLevel, the same static that DescribeAt later reads for
 * the star level it shows.
 */
#include "Global/Relics/ElectricCoilRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/ChargedDiscsRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Global/Relics/StaticDischargeRelic.h"
#include "Util/NumberFormat.h"

namespace {

const RelicMerge::CarriageSet& Set() {
    // Built on the first call and shared by later ones. The designated initialisers have to keep
    // the order in which CarriageSet declares its fields, or the code won't compile.
    static const RelicMerge::CarriageSet set{
        .Name = "Electric Coil",
        .MergedRelic = ElectricCoilRelic::Key,
        .Ingredients = {ChargedDiscsRelic::Key, StaticDischargeRelic::Key},
        .IngredientNameKeys = {TRKEY("RELIC_NAME_CHARGED_DISCS"), TRKEY("RELIC_NAME_STATIC_DISCHARGE")},
        .CarriageA = ChargedDiscsRelic::DiscKey,
        .CarriageB = StaticDischargeRelic::ChainlitKey,
        .MergedCarriage = ElectricCoilRelic::CarriageKey,
        .Achievement = "electriccoil",
        .StartingLevel = &ElectricCoilRelic::StartingLevel,
        .ExtraLevels = {},
    };
    return set;
}

} // namespace

ElectricCoilRelic::ElectricCoilRelic() : Relic(Key) {}

bool ElectricCoilRelic::CanMergeRelicsForElectricCoil() { return RelicMerge::CanMerge(Set()); }
bool ElectricCoilRelic::MergeRelicsForElectricCoil() { return RelicMerge::Merge(Set()); }

// Count and preview are ignored: the text depends only on the constants and StartingLevel.
std::string ElectricCoilRelic::DescribeAt(std::int64_t, bool) const {
    const std::int64_t level = RelicMerge::StartingLevelToShow(StartingLevel);
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"electric_coil", GetCarriageDisplayNameWithRarityColor(CarriageKey)},
                             {"disc", GetCarriageDisplayNameWithRarityColor(ChargedDiscsRelic::DiscKey)},
                             {"chainlit", GetCarriageDisplayNameWithRarityColor(StaticDischargeRelic::ChainlitKey)},
                             {"electric_damage", WrapValueColor(NumberFormat::FormatPercent(LightningDamageIncreasePercent))},
                             {"level", WrapValueColor(NumberFormat::FormatFloat(static_cast<double>(level), 0))}});
}
