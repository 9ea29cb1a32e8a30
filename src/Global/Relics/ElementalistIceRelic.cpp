/*
 * Mirrors the fire relic: taking it adds an elementalist, then looks for the fire relic and
 * schedules their merge. Both checks are needed, since the player may find the two in either
 * order.
 */
#include "Global/Relics/ElementalistIceRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/ElementalistFireRelic.h"
#include "Global/Relics/FireAndIceRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Util/NumberFormat.h"

ElementalistIceRelic::ElementalistIceRelic() : Relic(Key) {}

ElementalistIceRelic* ElementalistIceRelic::Held() { return dynamic_cast<ElementalistIceRelic*>(FindOwned(Key)); }

void ElementalistIceRelic::OnAcquired() {
    // The merge leaves carriages alone, so this elementalist stays on the train after both relics
    // are gone.
    AddCarriageToTrain(ElementalistKey, 1);
    if (IsKeyOwned(ElementalistFireRelic::Key)) RelicMerge::Schedule(*this, [] { FireAndIceRelic::MergeFireAndIce(); });
}

std::string ElementalistIceRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"bonus_damage", WrapValueColor(NumberFormat::FormatPercent(BonusIceDamagePercent))},
                                                  {"bonus_freezing", WrapValueColor(NumberFormat::FormatPercent(BonusFreezingDuration))}});
}

// Names the same key and level that OnAcquired hands out; change them together.
std::string ElementalistIceRelic::GainTextAt(std::int64_t) const { return CreateGainOneText(ElementalistKey, 1, 1); }
