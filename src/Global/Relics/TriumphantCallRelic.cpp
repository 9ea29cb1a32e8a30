#include "Global/Relics/TriumphantCallRelic.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

} // namespace

TriumphantCallRelic::TriumphantCallRelic() : Relic(Key) { Rarity = RelicRarity::Rare; }

void TriumphantCallRelic::OnBossKilled(Creature* boss) {
    if (boss && !boss->DropsGem) return;
    const LargeNumber before = GameVars::TotalMiners();
    const LargeNumber after = before.multiply_percent(PercentAmount);
    LargeNumber others = after.subtract(GameVars::Miners);
    GameVars::OtherMiners = others.max_zero();
    if (GameScene* scene = GetGameScene(); scene && scene->side_bar) scene->side_bar->RefreshStats();
    Logger().Debug("Triumphant Call: miners {} -> {}", before.to_string(), GameVars::TotalMiners().to_string());
}

void TriumphantCallRelic::_Connect() {
    GameScene* scene = GetGameScene();
    if (scene && !scene->BossKilled.IsConnected(this, &TriumphantCallRelic::OnBossKilled))
        scene->BossKilled.Connect(this, &TriumphantCallRelic::OnBossKilled);
}

Engine::ErrorCode TriumphantCallRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    _Connect();
    return Engine::ErrorCode::Ok;
}

std::string TriumphantCallRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"value", WrapValueColor(NumberFormat::FormatPercent(PercentAmount))}});
}
