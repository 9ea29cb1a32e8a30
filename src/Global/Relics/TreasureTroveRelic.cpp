#include "Global/Relics/TreasureTroveRelic.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

TreasureTroveRelic::TreasureTroveRelic() : Relic(Key) {
    Rarity = RelicRarity::Common;
    IsUnique = false;
}

void TreasureTroveRelic::OnBossKilled(Creature* /*boss*/) { GameVars::FreeRolls.mutable_add_int(RollsPerBoss(Count)); }

void TreasureTroveRelic::_Connect() {
    GameScene* scene = GetGameScene();
    if (scene && !scene->BossKilled.IsConnected(this, &TreasureTroveRelic::OnBossKilled))
        scene->BossKilled.Connect(this, &TreasureTroveRelic::OnBossKilled);
}

void TreasureTroveRelic::OnAcquired() {
    GameVars::FreeRolls.mutable_add_int(GainOnAcquire);
    _Connect();
}

void TreasureTroveRelic::OnCountIncreased() { GameVars::FreeRolls.mutable_add_int(GainOnAcquire); }

Engine::ErrorCode TreasureTroveRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    _Connect();
    return Engine::ErrorCode::Ok;
}

std::string TreasureTroveRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"now", WrapValueColor(NumberFormat::FormatLargeNumber(LargeNumber::from_int(GainOnAcquire)))},
                             {"bonus", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::FormatLargeNumber(LargeNumber::from_int(RollsPerBoss(n))); })}});
}
