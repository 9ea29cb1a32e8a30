#include "Global/Relics/RelicChest.h"

#include <algorithm>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "Global/Log.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("RelicChest");
    return log;
}
} // namespace

RelicChest::RelicChest() : Engine::Node2D("RelicChest") {}

void RelicChest::EnterTree() { SpawnGameTimeSeconds = GameVars::ElapsedTimeSeconds; }

RelicChest* RelicChest::Create(Engine::Vector2 position, RelicRarity rarity, int rerolls) {
    GameScene* scene = GameScene::Instance();
    if (!scene || GameScene::IsGameOver) return nullptr;
    const Engine::Rect2 area = Game::PlayableScreenRect();
    const float width = area.size.x - 150.0f, height = area.size.y - 165.0f;
    const float left = area.position.x + ChestWidth / 2 + 200.0f;
    const float right = std::max(left, area.position.x + width - ChestWidth / 2);
    const float top = area.position.y + ChestHeight / 2;
    const float bottom = std::max(top, area.position.y + height - ChestHeight / 2);
    auto chest = std::make_unique<RelicChest>();
    chest->Rarity = rarity;
    chest->Rerolls = rerolls;
    chest->SetPosition({std::clamp(position.x, left, right), std::clamp(position.y, top, bottom)});
    return static_cast<RelicChest*>(scene->AddChild(std::move(chest)));
}

void RelicChest::SaveState(Engine::BinaryWriter& file) const {
    const Engine::Vector2 at = GetPosition();
    file.WriteFloat(at.x);
    file.WriteFloat(at.y);
    const std::int64_t rerolls = Rerolls < 0 ? std::max<std::int64_t>(0, GameVars::RelicRerolls) : Rerolls;
    file.WriteU8(static_cast<std::uint8_t>(std::min<std::int64_t>(rerolls, 255)));
    file.WriteI64(static_cast<std::int64_t>(Rarity));
}

Engine::ErrorCode RelicChest::LoadState(Engine::BinaryReader& file) {
    const float x = file.ReadFloat(), y = file.ReadFloat();
    const std::uint8_t rerolls = file.ReadU8();
    const std::int64_t rarity = file.ReadI64();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the chest's block is cut short");
        return Engine::ErrorCode::InvalidData;
    }
    if (rarity < static_cast<std::int64_t>(RelicRarity::Any) || rarity > static_cast<std::int64_t>(RelicRarity::Starting)) {
        Logger().Error("LoadState: rarity {} is not a valid value", rarity);
        return Engine::ErrorCode::InvalidData;
    }
    SetPosition({x, y});
    Rerolls = rerolls;
    Rarity = static_cast<RelicRarity>(rarity);
    return Engine::ErrorCode::Ok;
}
