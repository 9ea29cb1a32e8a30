#include "Util/AllInReadyNotification.h"

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Translation/TranslationServer.h"
#include "Game.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"

AllInReadyNotification::AllInReadyNotification() : Engine::Label("all_in_ready_notification", Engine::Tr("UI_ALL_IN_READY")) {
    SetMouseFilter(Engine::MouseFilter::Ignore);
}

AllInReadyNotification* AllInReadyNotification::Show() {
    GameScene* scene = GameScene::Instance();
    if (!scene || GameScene::IsGameOver || !scene->ui_canvas_layer) return nullptr;
    auto* label = scene->ui_canvas_layer->AddNew<AllInReadyNotification>();
    // Beside the chest button, left of the side bar.
    label->SetPosition({Game::ScreenRect().size.x - InGameSideBarUI::Width - 200.0f, 300.0f});
    label->SetSize({190.0f, 32.0f});
    ++ShownCount;
    if (Engine::SceneTree* tree = scene->GetTree()) {
        auto timer = tree->CreateTimer(ShowSeconds, true, false, true);
        timer->Timeout.Connect(label, [label] { label->QueueFree(); });
    }
    return label;
}
