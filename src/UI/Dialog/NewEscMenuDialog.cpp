#include "UI/Dialog/NewEscMenuDialog.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("NewEscMenuDialog");
    return log;
}

std::unique_ptr<Engine::Node> BuildEscMenu() { return std::make_unique<NewEscMenuDialog>(); }
CLATTERMOOR_REGISTER_LAYOUT(NewEscMenuDialog::LayoutPath, BuildEscMenu);

Engine::WeakRef<NewEscMenuDialog>& CurrentMenu() {
    static Engine::WeakRef<NewEscMenuDialog> menu;
    return menu;
}
} // namespace

NewEscMenuDialog::NewEscMenuDialog() : Engine::Control("NewEscMenuDialog") {
    SetProcessMode(Engine::ProcessMode::Always);
    const Engine::Rect2 screen = Game::ScreenRect();
    SetSize(screen.size);
    SetDrawCallback([this](Engine::Painter& p) { p.DrawRect({{0, 0}, GetSize()}, Engine::Color(0.0f, 0.0f, 0.0f, 0.55f)); });
    auto* title = AddNew<Engine::Label>("Title", "UI_PAUSED");
    title->SetFontSize(48);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    title->SetMouseFilter(Engine::MouseFilter::Ignore);
    title->SetSize(screen.size);
}

NewEscMenuDialog* NewEscMenuDialog::Current() { return CurrentMenu().Get(); }

NewEscMenuDialog* NewEscMenuDialog::Show(bool pause_game) {
    if (NewEscMenuDialog* open = Current()) return open;
    GameScene* scene = GameScene::Instance();
    Game* game = Game::Instance();
    Engine::Node* parent = scene && scene->ui_canvas_layer ? static_cast<Engine::Node*>(scene->ui_canvas_layer)
                                                             : (game ? static_cast<Engine::Node*>(game->MainCanvas) : nullptr);
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<NewEscMenuDialog> menu = layout ? layout->InstantiateAs<NewEscMenuDialog>() : nullptr;
    if (!parent || !menu) {
        Logger().Error("Show: no pause menu or nowhere to show it");
        return nullptr;
    }
    NewEscMenuDialog* shown = menu.get();
    parent->AddChild(std::move(menu));
    CurrentMenu() = Engine::WeakRef<NewEscMenuDialog>(shown);
    if (pause_game) Game::PauseGame();
    Game::IsDialogOpen = true;
    return shown;
}

void NewEscMenuDialog::Close() {
    if (_Closed) return;
    _Closed = true;
    Hide();
    Game::IsDialogOpen = false;
    Game::UnpauseGame();
    Closed.Emit();
    QueueFree();
}

// A press anywhere resumes, until the menu's own buttons come.
void NewEscMenuDialog::GuiInput(Engine::InputEvent& event) {
    const auto* click = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
    const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event);
    if ((click && click->Pressed) || (touch && touch->Pressed)) Close();
}
