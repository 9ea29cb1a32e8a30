// The elite upgrades dialog; see EliteUpgradesDialog.h.
#include "UI/Dialog/EliteUpgradesDialog.h"

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildEliteUpgradesDialog() { return std::make_unique<EliteUpgradesDialog>(); }
CLATTERMOOR_REGISTER_LAYOUT(EliteUpgradesDialog::LayoutPath, BuildEliteUpgradesDialog);

Log& Logger() {
    static Log logger("EliteUpgradesDialog");
    return logger;
}
} // namespace

EliteUpgradesDialog::EliteUpgradesDialog() : Engine::Control("EliteUpgradesDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetZIndex(Global::Z_UIControl);
}

EliteUpgradesDialog::~EliteUpgradesDialog() = default;

EliteUpgradesDialog* EliteUpgradesDialog::Show(std::function<void()> callback) {
    Engine::Node* parent = GameScene::Instance();
    if (!parent && Game::Instance()) parent = Game::Instance()->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<EliteUpgradesDialog> dialog = layout ? layout->InstantiateAs<EliteUpgradesDialog>() : nullptr;
    if (!dialog || !parent) {
        Logger().Error(dialog ? "Show: no game scene to attach the dialog to" : "Show: the dialog's layout failed");
        return nullptr;
    }
    dialog->_SavedDialogOpen = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    dialog->_Callback = std::move(callback);
    EliteUpgradesDialog* raw = dialog.get();
    parent->AddChild(std::move(dialog));
    return raw;
}

void EliteUpgradesDialog::Refresh() {}

void EliteUpgradesDialog::Close() {
    if (_Closed) return;
    _Closed = true;
    QueueFree();
    Hide();
    Closed.Emit();
}

void EliteUpgradesDialog::OnVisibilityChanged() {
    if (IsVisible() || _HideHandled) return;
    _HideHandled = true;
    Game::IsDialogOpen = _SavedDialogOpen;
    if (!_Closed) {
        _Closed = true;
        QueueFree();
    }
    if (auto callback = std::move(_Callback)) {
        _Callback = nullptr;
        callback();
    }
}

void EliteUpgradesDialog::FocusFirstAvailableUpgrade() {}
void EliteUpgradesDialog::EnterTree() {}
void EliteUpgradesDialog::Input(Engine::InputEvent&) {}
void EliteUpgradesDialog::_OnModalBackgroundGuiInput(Engine::InputEvent&) { Close(); }
void EliteUpgradesDialog::_OnCloseButtonPressed() { Close(); }
void EliteUpgradesDialog::_OnViewBasicButtonPressed() { Close(); }
void EliteUpgradesDialog::_OnUpgradeButtonPressed() {}
