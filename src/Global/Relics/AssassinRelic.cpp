/*
 * Computes the damage bonus from a carriage's boss kills and builds the relic's texts. SetLastKill
 * stores the carriage key on the held relic, and the tooltip later reads it back.
 */
#include "Global/Relics/AssassinRelic.h"

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

AssassinRelic::AssassinRelic() : Relic(Key) {}

// Three stacks and four kills give (0.05 + 0.15) x 4 = 0.8, that is 80 %; no kills give 0.
double AssassinRelic::GetDamagePercentIncrease(std::int64_t boss_kills) const {
    return (BasePercent + PercentPerStack * static_cast<double>(EffectiveCount(Count))) * static_cast<double>(boss_kills);
}

// The cast passes a null through, so callers must test the result.
AssassinRelic* AssassinRelic::Held() { return dynamic_cast<AssassinRelic*>(FindOwned(Key)); }

void AssassinRelic::SetLastKill(const std::string& carriage_key) {
    if (AssassinRelic* relic = Held()) relic->LastKill = carriage_key;
}

std::string AssassinRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"value", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatPercent(BonusPerBossKill(n));
                                                   })}});
}

std::string AssassinRelic::GetTooltipText() const {
    const std::string description = GetFormattedDescription(false);
    // Before the first counted kill there is no carriage to name.
    if (LastKill.empty()) return description;
    return fmt::format("{}\n\n{}: {}", description, Engine::Tr("CONTRACT_WORK_LAST_UPGRADED"), GetCarriageDisplayNameWithRarityColor(LastKill));
}
