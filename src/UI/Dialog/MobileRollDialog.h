// The phone's chest dialog: a new one for every opening, freed when it hides. For now a
// headless dialog like the desktop one: asked to open a chest, it buys one at the end of the
// frame it was shown in (so the opener can connect its signals first), emits ChestPurchased
// with the cost (ChestPurchaseCanceled when the run cannot pay), hides and calls back.
#pragma once

#include <functional>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Util/LargeNumber.h"

class MobileRollDialog : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/MobileRollDialog";

    MobileRollDialog();

    // Attaches a new dialog to `parent` (the main interface layer when none); `on_closed` runs
    // once it hid. Null, with an error line, when there is nowhere to attach it.
    static MobileRollDialog* Show(std::function<void()> on_closed = nullptr, bool auto_roll = false,
                                  Engine::Node* parent = nullptr);

    Engine::Signal<const LargeNumber&> ChestPurchased;
    Engine::Signal<> ChestPurchaseCanceled;
    Engine::Signal<> AllInStarted;
    Engine::Signal<> AllInClosed;

private:
    void _Roll(bool auto_roll);

    std::function<void()> _OnClosed;
    bool _WasDialogOpen = false;
};
