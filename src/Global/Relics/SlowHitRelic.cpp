/*
 * Applies a fixed slow to a creature when the relic is given or held, and describes it with the
 * same constants.
 */
#include "Global/Relics/SlowHitRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "Util/NumberFormat.h"

SlowHitRelic::SlowHitRelic() : Relic(Key) {}

SlowHitRelic* SlowHitRelic::Held() { return dynamic_cast<SlowHitRelic*>(FindOwned(Key)); }

void SlowHitRelic::ApplySlow(Creature& creature, const SlowHitRelic* relic) {
    if (!relic) relic = Held();
    if (!relic) return;
    // The relic only decides whether to slow; strength and duration are class constants, so it
    // makes no difference which instance was passed.
    creature.ApplySlow(PercentSlow, Duration, false);
}

std::string SlowHitRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"slow", WrapValueColor(NumberFormat::FormatPercent(PercentSlow))},
                                                  {"duration", WrapValueColor(NumberFormat::FormatFloat(Duration, 1))}});
}
