// The in-run shop of the four elite upgrades, offered once every basic upgrade is maxed: one
// button per elite upgrade (name, level out of maximum, price, icon), a description of the
// focused one with a preview of the next level when it can be bought, Close, and a button back
// to the basic upgrade dialog. A new dialog is built for every opening and attached to the
// running game scene; hiding puts back the dialog flag found at opening, frees the dialog and
// runs the opener's callback. The opener (the side bar) pauses the run around it.
#pragma once

#include <functional>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Global/GameConfig.h"

namespace Engine {
class Button;
class Control;
class InputEvent;
class RichTextLabel;
}
class EliteUpgradeButton;

class EliteUpgradesDialog : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/EliteUpgradesDialog";

    EliteUpgradesDialog();
    ~EliteUpgradesDialog() override;

    // Builds a dialog, attaches it to the running game scene (the main interface layer
    // without one) and returns it; `callback` runs once after it hid. Null, with an error
    // line and the dialog flag untouched, when it cannot be built or attached.
    static EliteUpgradesDialog* Show(std::function<void()> callback = nullptr);

    // Emitted as the dialog closes (before it is freed at the end of the frame).
    Engine::Signal<> Closed;

    void Refresh();
    void Close();
    void FocusFirstAvailableUpgrade();
    bool IsClosed() const { return _Closed; }

    // Elements, bound from the layout.
    std::vector<EliteUpgradeButton*> UpgradeButtons;
    Engine::Button* CloseButton = nullptr;
    Engine::Button* ViewBasicButton = nullptr;
    Engine::RichTextLabel* Description = nullptr;
    Engine::Button* MobileUpgradeButton = nullptr;
    Engine::Control* BottomBar = nullptr;
    Engine::Control* ModalBackground = nullptr;

    EliteUpgradeButton* _FocusedBtn = nullptr;
    bool _SuppressSounds = true;
    bool _SingleClicked = false;
    bool _MobileSingleClickToUpgrade = false;
    bool _MobileDoubleClickToUpgrade = true;
    // The setting behind the two flags, as the tap rule takes it.
    MobileUpgradeClickBehavior _ClickBehaviour = MobileUpgradeClickBehavior::DoubleClickUpgrade;

    // Handlers the layout connects.
    void _OnModalBackgroundGuiInput(Engine::InputEvent* event);
    void _OnCloseButtonPressed();
    void _OnViewBasicButtonPressed();
    void _OnUpgradeButtonPressed();

protected:
    void EnterTree() override;
    void Input(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    void BindLayout();
    void _OnConfigUpdated();
    void _OnFocusEntered(EliteUpgradeButton* button);
    void _OnFocusExited(EliteUpgradeButton* button);
    void _OnUpgradePressed(EliteUpgradeButton* button);
    void _DoUpgrade(EliteUpgradeButton* button);
    void _SetDescription(EliteUpgradeButton* button);
    void RefreshMobileUpgradeButton(EliteUpgradeButton* button);

    std::function<void()> _Callback;
    bool _SavedDialogOpen = false;
    bool _Closed = false;
    bool _Wired = false;
    bool _HideHandled = false;
    Engine::Connection _ConfigConnection;
};
