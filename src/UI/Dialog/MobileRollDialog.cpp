#include "UI/Dialog/MobileRollDialog.h"

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "UI/Dialog/NewRollDialog.h"

namespace {
const Log& Logger() {
    static const Log log("MobileRollDialog");
    return log;
}

std::unique_ptr<Engine::Node> BuildDialog() { return std::make_unique<MobileRollDialog>(); }
CLATTERMOOR_REGISTER_LAYOUT(MobileRollDialog::LayoutPath, BuildDialog);
} // namespace

MobileRollDialog::MobileRollDialog() : Engine::Control("MobileRollDialog") {}

MobileRollDialog* MobileRollDialog::Show(std::function<void()> on_closed, bool auto_roll, Engine::Node* parent) {
    if (!parent)
        if (Game* game = Game::Instance()) parent = game->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<MobileRollDialog> dialog = layout ? layout->InstantiateAs<MobileRollDialog>() : nullptr;
    if (!parent || !dialog) {
        Logger().Error("Show: no dialog or nowhere to attach it");
        return nullptr;
    }
    MobileRollDialog* shown = dialog.get();
    shown->_OnClosed = std::move(on_closed);
    shown->_WasDialogOpen = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    parent->AddChild(std::move(dialog));
    Engine::CallDeferred([self = Engine::WeakRef<MobileRollDialog>(shown), auto_roll] {
        if (MobileRollDialog* d = self.Get()) d->_Roll(auto_roll);
    });
    return shown;
}

void MobileRollDialog::_Roll(bool auto_roll) {
    LargeNumber cost;
    if (auto_roll && NewRollDialog::BuyOneChest(cost))
        ChestPurchased.Emit(cost);
    else
        ChestPurchaseCanceled.Emit();
    Hide();
    Game::IsDialogOpen = _WasDialogOpen;
    std::function<void()> closed = std::move(_OnClosed);
    QueueFree();
    if (closed) closed();
}
