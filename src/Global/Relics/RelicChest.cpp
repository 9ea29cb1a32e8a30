#include "Global/Relics/RelicChest.h"

#include <algorithm>

#include "Game.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"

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
