/*
 * Supplies the damage bonus that is asked for statically, tests for the flameturret merge on
 * pickup and names both affected carriages in the description.
 */
#include "Global/Relics/CombustionRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/FlamerRelic.h"
#include "Global/Relics/FlameturretRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Util/NumberFormat.h"

CombustionRelic::CombustionRelic() : Relic(Key) {}

double CombustionRelic::GetBonusDamagePercent() {
    // The callback ignores the relic it is given and returns the constant, so the bonus does not
    // grow with the count; 0.0 is the fallback.
    return OwnedValue(Key, 0.0, [](const Relic&) { return BonusDamagePercent; });
}

void CombustionRelic::OnAcquired() {
    if (FlameturretRelic::CanMergeRelicsForFlameturret()) RelicMerge::Schedule(*this, [] { FlameturretRelic::MergeRelicsForFlameturret(); });
}

std::string CombustionRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"percent", WrapValueColor(NumberFormat::FormatPercent(BonusDamagePercent, 1, false))},
                                                  {"flamethrower", GetCarriageDisplayNameWithRarityColor(FlamerRelic::FlamethrowerKey)},
                                                  {"engineer", GetCarriageDisplayNameWithRarityColor(FlameturretRelic::TurretKey)}});
}
