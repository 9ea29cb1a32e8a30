/*
 * Adds miners after each boss the game scene reports, in proportion to those the run already has.
 * PercentIncrease is a cache of Count, and the handler must be connected after acquiring as well
 * as after loading.
 */
#include "Global/Relics/ProspectorCallRelic.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/NumberFormat.h"

ProspectorCallRelic::ProspectorCallRelic() : Relic(Key) {
    Rarity = RelicRarity::Common;
    IsUnique = false;
}

void ProspectorCallRelic::OnBossKilled(Creature* /*boss*/) {
    const LargeNumber total = GameVars::TotalMiners();
    // Without this return, the minimum of one below would hand out a miner even to a run that has
    // none.
    if (total.is_zero()) return;
    LargeNumber more = total.multiply_percent(PercentIncrease);
    // A share too small to count still yields one miner.
    if (!more.is_greater_than_zero()) more = LargeNumber::one();
    GameVars::OtherMiners.mutable_add(more);
    if (GameScene* scene = GetGameScene(); scene && scene->side_bar) scene->side_bar->RefreshStats();
}

void ProspectorCallRelic::_Connect() {
    GameScene* scene = GetGameScene();
    // The check keeps a repeated call from connecting twice, which would add the miners twice per
    // boss.
    if (scene && !scene->BossKilled.IsConnected(this, &ProspectorCallRelic::OnBossKilled))
        scene->BossKilled.Connect(this, &ProspectorCallRelic::OnBossKilled);
}

void ProspectorCallRelic::OnAcquired() {
    _Recompute();
    _Connect();
}

Engine::ErrorCode ProspectorCallRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    // Neither the percentage nor the connection is part of the save, so both are set up again once
    // Count is restored.
    _Recompute();
    _Connect();
    return Engine::ErrorCode::Ok;
}

std::string ProspectorCallRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"increase", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatPercent(ScaledValue(BasePercentIncrease, AdditionalPercentIncreasePerLevel, n));
                                                   })}});
}
