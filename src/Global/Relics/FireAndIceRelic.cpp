/*
 * Swaps the fire and ice relics for the combined one and words its description. The merge is
 * reached from the OnAcquired of either ingredient, by way of RelicMerge::Schedule.
 */
#include "Global/Relics/FireAndIceRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Global.h"
#include "Global/Relics/ElementalistFireRelic.h"
#include "Global/Relics/ElementalistIceRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

FireAndIceRelic::FireAndIceRelic() : Relic(Key) {}

// A null from FindOwned passes through the cast as null.
FireAndIceRelic* FireAndIceRelic::Held() { return dynamic_cast<FireAndIceRelic*>(FindOwned(Key)); }

// Doesn't check that the two ingredients are owned; the callers test for the partner relic before
// they schedule it.
void FireAndIceRelic::MergeFireAndIce() {
    RelicManager* relics = Global::Relics();
    // Without a relic manager nothing changes and no merge text shows.
    if (!relics) return;
    relics->RemoveRelic(ElementalistFireRelic::Key);
    relics->RemoveRelic(ElementalistIceRelic::Key);
    relics->AddRelic(Key);
    GameScene::ShowRelicsMerged(Engine::Tr("RELIC_NAME_ELEMENTALIST_FIRE"), Engine::Tr("RELIC_NAME_ELEMENTALIST_ICE"));
}

std::string FireAndIceRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"bonus_damage", WrapValueColor(NumberFormat::FormatPercent(BonusDamage))},
                             {"bonus_duration", WrapValueColor(NumberFormat::FormatPercent(BonusFreezeDurationPercent))},
                             {"bonus_radius", WrapValueColor(NumberFormat::FormatNumberWithSeparators(BonusAreaOfEffect, false))}});
}
