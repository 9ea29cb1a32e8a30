/*
 * Raises the income of one chosen carriage kind by a factor that grows with the stack count.
 * Factor is a cache of Count, so each change of Count, loading included, has to end in _Recompute.
 */
#include "Global/Relics/PiggyBankRelic.h"

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"
#include "Util/TextUtil.h"

PiggyBankRelic::PiggyBankRelic() : Relic(Key) {
    Rarity = RelicRarity::Common;
    IsUnique = false;
    PromptForCarriage = true;
}

double PiggyBankRelic::GetMoneyBonusFactor(const std::string& carriage_key) {
    // Without a held relic, FindOwned gives null and the cast stays null, so the result is 0. The
    // test for an empty key stops it from matching a relic that has no kind selected.
    const auto* relic = dynamic_cast<const PiggyBankRelic*>(FindOwned(Key));
    return relic && !carriage_key.empty() && relic->SelectedCarriage == carriage_key ? relic->Factor : 0.0;
}

Engine::ErrorCode PiggyBankRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    // The record holds only the count and the kind, so Factor is worked out after the base has
    // restored Count.
    if (code == Engine::ErrorCode::Ok) _Recompute();
    return code;
}

std::string PiggyBankRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"factor", CountedValue(count, preview, [](std::int64_t n) {
                                                       // One decimal is needed to show 7.5 %; three stacks
                                                       // give 22.5 %.
                                                       return NumberFormat::FormatPercent(ScaledValue(BaseFactor, FactorPerLevel, n), 1);
                                                   })}});
}

std::string PiggyBankRelic::GetTooltipText() const {
    std::string text = GetFormattedDescription(false);
    if (SelectedCarriage.empty()) return text;
    return text + fmt::format("\n\n{}: [color={}]{}[/color]", Engine::Tr("SELECTED_CARRIAGE"),
                              TextUtil::ColorToHex(GetCarriageQualityColorByCarriageKey(SelectedCarriage)),
                              GetCarriageDisplayName(SelectedCarriage));
}

std::vector<Relic::CarriageFilter> PiggyBankRelic::GetPromptForCarriageFilters() const {
    return {&Relic::IsCarriageAvailable, &Relic::IsCarriageOwnedByPlayer, &Relic::IsCarriageMoneyGenerating};
}
