/*
 * Computes the flat armour for a stack count. The getter and the description share ReductionAt, so
 * the shown and the applied value stay equal.
 */
#include "Global/Relics/FortificationRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

namespace {

std::int64_t ReductionAt(std::int64_t count) {
    const std::int64_t n = Relic::EffectiveCount(count);
    // Three stacks: 3 + (3 + 1) x (3 - 1) = 11.
    return FortificationRelic::BaseDamageReduction + (FortificationRelic::DamageReductionPerLevel + FortificationRelic::BonusPerLevel) * (n - 1);
}

} // namespace

FortificationRelic::FortificationRelic() : Relic(Key) {
    IsUnique = false;
    MaxCount = MaxCountUnlimited;
}

// A count of 0 or less means the relic's own, which is how GetDamageReduction asks for the current
// value.
std::int64_t FortificationRelic::GetDamageReductionAt(std::int64_t count) const { return ReductionAt(count > 0 ? count : Count); }

std::string FortificationRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"value", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatFloat(static_cast<double>(ReductionAt(n)), 0);
                                                   })}});
}
