#include "Scenes/GameScripts/GameScene.h"

#include "Engine/Resources/Layout.h"
#include "Global/Global.h"

namespace {
std::unique_ptr<Engine::Node> BuildGameScene() { return std::make_unique<GameScene>(); }
CLATTERMOOR_REGISTER_LAYOUT(GameScene::LayoutPath, BuildGameScene);
} // namespace

GameScene::GameScene() : Engine::Node2D("GameScene") {
    IsGameOver = false;
    Global::SetGameState(this);
}

GameScene::~GameScene() = default;

GameScene* GameScene::Instance() { return Global::GameState(); }

Global::Difficulty GameScene::GetDifficulty() {
    if (const GameScene* scene = Global::GameState()) return scene->stats.GameDifficulty;
    return Global::GetDifficulty();
}

void GameScene::Ready() { Global::InitializeGame(this); }

void GameScene::StartGame(bool /*play_animation*/, bool /*load_game*/) {
    if (started) return;
    started = true;
    SetProcessInput(true);
    GameStarted.Emit();
}
