/*
 * Raises or adds a flamethrower when taken, then schedules the flameturret merge if that set is
 * complete.
 */
#include "Global/Relics/FlamerRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/FlameturretRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Util/NumberFormat.h"

FlamerRelic::FlamerRelic() : Relic(Key) {}

std::int64_t FlamerRelic::GetStacks(std::int64_t count) const {
    // A count of 0 or less falls back on the relic's own. For 2 the result is 3 + 3 x 1 = 6.
    const std::int64_t n = EffectiveCount(count > 0 ? count : Count);
    return BaseBurningStacks + BaseBurningStacks * (n - 1);
}

void FlamerRelic::OnAcquired() {
    // Comes before the merge, which takes flamethrowers as one of its two carriage kinds.
    UpgradeOrAddCarriage(FlamethrowerKey);
    if (FlameturretRelic::CanMergeRelicsForFlameturret()) RelicMerge::Schedule(*this, [] { FlameturretRelic::MergeRelicsForFlameturret(); });
}

std::string FlamerRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"stacks", CountedValue(count, preview, [this](std::int64_t n) {
                                                       return NumberFormat::Format(static_cast<double>(GetStacks(n)));
                                                   })}});
}

std::string FlamerRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(FlamethrowerKey); }
