#include "UI/Dialog/NewRollDialog.h"

#include <memory>

#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
const Log& Logger() {
    static const Log log("NewRollDialog");
    return log;
}

std::unique_ptr<Engine::Node> BuildRollDialog() { return std::make_unique<NewRollDialog>(); }
CLATTERMOOR_REGISTER_LAYOUT(NewRollDialog::RollDialogScene, BuildRollDialog);

std::unique_ptr<NewRollDialog>& Held() {
    static std::unique_ptr<NewRollDialog> dialog;
    return dialog;
}
} // namespace

NewRollDialog::NewRollDialog() : Engine::Control("RollDialog") { Hide(); }

void NewRollDialog::InitializeDialog() {
    if (Held()) return;
    auto layout = Global::Resources().GetAs<Engine::Layout>(RollDialogScene);
    std::unique_ptr<NewRollDialog> dialog = layout ? layout->InstantiateAs<NewRollDialog>() : nullptr;
    if (!dialog) {
        Logger().Error("InitializeDialog: the dialog's layout failed");
        return;
    }
    Held() = std::move(dialog);
}

NewRollDialog* NewRollDialog::Instance() { return Held().get(); }

NewRollDialog* NewRollDialog::Show(std::function<void()> callback, bool auto_roll) {
    if (!Held()) InitializeDialog();
    NewRollDialog* dialog = Held().get();
    if (!dialog) {
        Logger().Error("Show: no dialog");
        return nullptr;
    }
    const bool wasOpen = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    LargeNumber cost;
    if (auto_roll && BuyOneChest(cost))
        dialog->ChestPurchased.Emit(cost);
    else
        dialog->ChestPurchaseCanceled.Emit();
    Game::IsDialogOpen = wasOpen;
    dialog->Closed.Emit();
    if (callback) callback();
    return dialog;
}

bool NewRollDialog::BuyOneChest(LargeNumber& cost) {
    GameScene* scene = GameScene::Instance();
    InGameSideBarUI* bar = scene ? scene->side_bar : nullptr;
    Train* train = scene ? scene->GetTrain() : nullptr;
    if (!bar || !train) return false;
    const bool freeRoll = GameVars::FreeRolls.is_greater_than(LargeNumber::zero());
    cost = freeRoll ? LargeNumber() : GameVars::GoldRequiredToOpenChest;
    if (!freeRoll && GameVars::GoldCount.is_less_than(cost) && !Cheats::InfiniteMoney) return false;
    std::unique_ptr<TrainCarriage> carriage = MakeCarriage ? MakeCarriage() : _DefaultCarriage();
    if (!carriage) {
        Logger().Error("No carriage to put in the chest");
        return false;
    }
    if (freeRoll)
        GameVars::FreeRolls.mutable_decrement();
    else
        bar->RemoveGoldLargeNumber(cost);
    GameVars::AddOpenedChest();
    if (!train->Add(std::move(carriage))) Logger().Warn("The train took no carriage from the chest");
    return true;
}

std::unique_ptr<TrainCarriage> NewRollDialog::_DefaultCarriage() {
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (Global::Meta().IsUnlocked(UnlockableType::Carriage, row.Key) && Global::Meta().IsCarriageSeen(row.Key) &&
            !TrainDb::IsCarriageMergeOnly(row.Key))
            return TrainDb::CreateCarriage(row.Key);
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (Global::Meta().IsUnlocked(UnlockableType::Carriage, row.Key) && !TrainDb::IsCarriageMergeOnly(row.Key))
            return TrainDb::CreateCarriage(row.Key);
    return nullptr;
}
