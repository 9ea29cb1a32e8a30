// The desktop chest dialog, built once and reused. For now a headless dialog: asked to open a
// chest at once, it buys one chest (at the price, or with a free roll), adds a carriage to the
// match's train, emits ChestPurchased with the chest's cost and closes, all within the call.
// Without the auto roll, or when the run cannot pay, it skips and closes. The cards, the banish
// and all-in groups come with the dialog itself (the phone has its own, MobileRollDialog).
#pragma once

#include <functional>
#include <memory>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Util/LargeNumber.h"

class TrainCarriage;

class NewRollDialog : public Engine::Control {
public:
    static constexpr const char* RollDialogScene = "UI/Dialog/RollDialog";

    NewRollDialog();

    // Builds the one dialog (once; later calls do nothing).
    static void InitializeDialog();
    // The one dialog, or null before InitializeDialog.
    static NewRollDialog* Instance();
    // Opens the one dialog (building it first when needed); `callback` runs once it closed.
    // Null, with an error line, when it cannot be built.
    static NewRollDialog* Show(std::function<void()> callback = nullptr, bool auto_roll = false);

    // The carriage a bought chest adds; unset, the first carriage kind the profile has
    // unlocked and seen that is not merge-only.
    static inline std::function<std::unique_ptr<TrainCarriage>()> MakeCarriage;

    Engine::Signal<const LargeNumber&> ChestPurchased;
    Engine::Signal<> ChestPurchaseCanceled;
    Engine::Signal<> AllInStarted;
    Engine::Signal<> AllInClosed;
    Engine::Signal<> Closed;

    // One chest for the running match (shared with the phone's dialog): with a free roll, or
    // at the price when the run can pay; a carriage goes on the train. True when bought, with
    // the chest's cost.
    static bool BuyOneChest(LargeNumber& cost);

private:
    static std::unique_ptr<TrainCarriage> _DefaultCarriage();
};
