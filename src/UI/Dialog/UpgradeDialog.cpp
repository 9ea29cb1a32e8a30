// The basic upgrade dialog; see UpgradeDialog.h.
#include "UI/Dialog/UpgradeDialog.h"

#include <algorithm>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"

namespace {
std::unique_ptr<Engine::Node> BuildUpgradeDialog() { return std::make_unique<UpgradeDialog>(); }
CLATTERMOOR_REGISTER_LAYOUT(UpgradeDialog::UpgradeDialogSceneResourcePath, BuildUpgradeDialog);

// The one instance while it is detached; while open its parent owns it.
std::unique_ptr<UpgradeDialog>& Held() {
    static std::unique_ptr<UpgradeDialog> held;
    return held;
}
UpgradeDialog*& TheDialog() {
    static UpgradeDialog* dialog = nullptr;
    return dialog;
}
std::function<void()>& TheCallback() {
    static std::function<void()> callback;
    return callback;
}
double& SavedTimeScale() {
    static double scale = 1.0;
    return scale;
}
} // namespace

UpgradeDialog::UpgradeDialog() : Engine::Control("UpgradeDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetZIndex(Global::Z_UIControl);
    Hide();
}

UpgradeDialog::~UpgradeDialog() {
    if (TheDialog() == this) TheDialog() = nullptr;
}

void UpgradeDialog::InitializeDialog() {
    if (TheDialog()) return;
    auto layout = Global::Resources().GetAs<Engine::Layout>(UpgradeDialogSceneResourcePath);
    std::unique_ptr<UpgradeDialog> dialog = layout ? layout->InstantiateAs<UpgradeDialog>() : nullptr;
    if (!dialog) {
        Log("UpgradeDialog").Error("InitializeDialog: the dialog's layout failed");
        return;
    }
    TheDialog() = dialog.get();
    Held() = std::move(dialog);
}

UpgradeDialog* UpgradeDialog::Instance() { return TheDialog(); }

void UpgradeDialog::ResetForTests() {
    if (UpgradeDialog* dialog = TheDialog(); dialog && dialog->GetParent()) {
        Held() = std::unique_ptr<UpgradeDialog>(static_cast<UpgradeDialog*>(dialog->GetParent()->RemoveChild(dialog).release()));
    }
    Held().reset();
    TheDialog() = nullptr;
    TheCallback() = nullptr;
    SavedTimeScale() = 1.0;
}

UpgradeDialog* UpgradeDialog::Show(std::function<void()> callback) {
    if (!TheDialog()) InitializeDialog();
    UpgradeDialog* dialog = TheDialog();
    Game* game = Game::Instance();
    Engine::Node* parent = game ? game->MainCanvas : nullptr;
    if (!dialog || (!parent && !dialog->GetParent())) {
        Log("UpgradeDialog").Error("Show: no dialog or nowhere to attach it");
        return nullptr;
    }
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) {
        SavedTimeScale() = tree->GetTimeScale();
        tree->SetTimeScale(1.0);
    }
    Game::IsDialogOpen = true;
    if (!dialog->GetParent()) parent->AddChild(std::move(Held()));
    TheCallback() = std::move(callback);
    dialog->_ClosedConnection.Disconnect();
    dialog->_ClosedConnection = dialog->Closed.Connect(dialog, &UpgradeDialog::OnClosed);
    dialog->_Open = true;
    dialog->Show();
    dialog->Initialize();
    dialog->RefreshCostLabels();
    return dialog;
}

bool UpgradeDialog::CanUpgrade() {
    if (_MinCostNeedsRecalc) RecalculateLeastPrice();
    return GameVars::GoldCount.is_greater_or_equal(LargeNumber::from_int(_LeastNextPrice));
}

void UpgradeDialog::RecalculateLeastPrice() {
    _LeastNextPrice = Global::IntMaxValue;
    for (const Upgrade* upgrade : Upgrades::All()) _LeastNextPrice = std::min(_LeastNextPrice, upgrade->GetNextLevelCost());
    _MinCostNeedsRecalc = false;
}

void UpgradeDialog::Initialize() {}

void UpgradeDialog::RefreshCostLabels() { _MinCostNeedsRecalc = false; RecalculateLeastPrice(); }

void UpgradeDialog::Close() {
    if (!_Open) return;
    _Open = false;
    Hide();
    Closed.Emit();
}

void UpgradeDialog::OnClosed() {
    Game::IsDialogOpen = false;
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) tree->SetTimeScale(SavedTimeScale());
    Engine::WeakRef<UpgradeDialog> self(this);
    Engine::CallDeferred([self] {
        UpgradeDialog* dialog = self.Get();
        if (!dialog || dialog->_Open || !dialog->GetParent()) return;
        Held() = std::unique_ptr<UpgradeDialog>(static_cast<UpgradeDialog*>(dialog->GetParent()->RemoveChild(dialog).release()));
    });
    _ClosedConnection.Disconnect();
    if (auto callback = std::move(TheCallback())) {
        TheCallback() = nullptr;
        callback();
    }
}

void UpgradeDialog::EnterTree() {}
void UpgradeDialog::ExitTree() { _RememberedUpgrade = nullptr; }
void UpgradeDialog::Input(Engine::InputEvent&) {}
