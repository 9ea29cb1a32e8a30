/*
 * Hands out an elementalist when the relic is taken and starts the merge with the ice relic if
 * that one is already owned. The ice relic makes the mirrored check, so whichever of the two comes
 * second starts the merge.
 */
#include "Global/Relics/ElementalistFireRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/ElementalistIceRelic.h"
#include "Global/Relics/FireAndIceRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Util/NumberFormat.h"

ElementalistFireRelic::ElementalistFireRelic() : Relic(Key) {}

ElementalistFireRelic* ElementalistFireRelic::Held() { return dynamic_cast<ElementalistFireRelic*>(FindOwned(Key)); }

void ElementalistFireRelic::OnAcquired() {
    AddCarriageToTrain(ElementalistKey, 1);
    // Scheduled instead of called directly, because the merge removes this very relic from the
    // bar.
    if (IsKeyOwned(ElementalistIceRelic::Key)) RelicMerge::Schedule(*this, [] { FireAndIceRelic::MergeFireAndIce(); });
}

std::string ElementalistFireRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"bonus_damage", WrapValueColor(NumberFormat::FormatPercent(BonusFireDamagePercent))},
                                                  {"seconds", WrapValueColor(NumberFormat::FormatFloat(StunDuration, 0))}});
}

std::string ElementalistFireRelic::GainTextAt(std::int64_t) const { return CreateGainOneText(ElementalistKey, 1, 1); }
