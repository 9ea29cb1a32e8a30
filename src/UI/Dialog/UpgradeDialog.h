// The in-run shop of the basic upgrades: one panel per upgrade with its name, icon, progress and
// next price, a description of the upgrade under the pointer or the focus (with a preview of
// the next level when it can be bought), Close, and, once every basic upgrade is maxed, the
// Elite Upgrades button. One instance is built at start-up and reused for the whole process;
// each opening attaches it to the main interface layer and each closing detaches it at the end
// of the frame. It follows Upgraded of every basic upgrade from its first opening on, also
// while closed, so a free level raised elsewhere sounds and shows at the next opening.
// The side bar opens it (on a paused run); while open the global time scale is 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Global/GameConfig.h"
#include "Global/Log.h"

namespace Engine {
class Button;
class CpuParticles2D;
class GridContainer;
class InputEvent;
class Label;
class Layout;
class RichTextLabel;
}
class Upgrade;
class UpgradePanel;

class UpgradeDialog : public Engine::Control {
public:
    static constexpr const char* UpgradeDialogSceneResourcePath = "UI/Dialog/UpgradeDialog";

    UpgradeDialog();
    ~UpgradeDialog() override;

    // ---- process-wide ----
    // Builds the one instance from its layout (once; later calls do nothing).
    static void InitializeDialog();
    // The one instance, or null before InitializeDialog.
    static UpgradeDialog* Instance();
    // Opens the one instance (building it first when needed) and returns it; `callback` runs
    // once when it closes. Null, with an error line, when there is nowhere to attach it.
    static UpgradeDialog* Show(std::function<void()> callback = nullptr);
    // Frees the one instance (for tests that need a fresh process state).
    static void ResetForTests();

    // ---- for the side bar and the relics ----
    // The run's gold reaches the least next price (recomputed first when marked stale).
    bool CanUpgrade();
    // Set after a saved run was loaded: the cached least price is recomputed at its next use.
    bool _MinCostNeedsRecalc = true;
    bool IsOpen() const { return _Open; }
    std::vector<UpgradePanel*> UpgradeComponents;

    // Emitted after the dialog closed (the callback given to Show runs too).
    Engine::Signal<> Closed;
    // A purchase press was handled (see ApplyUpgrade and the panels' presses).
    Engine::Signal<> UpgradePurchased;

    void Close();

    // ---- the dialog's own workings (public for the relics and tests) ----
    void Initialize();
    void FirstTimeInitialize();
    void CreateUpgradePanels();
    void RefreshCostLabels();
    void Clear();
    // False for no upgrade or a count below 1, or (warning) when no panel shows it; else the
    // panel's answer, with UpgradePurchased when a level was bought.
    bool ApplyUpgrade(Upgrade* upgrade, int times = 1);
    bool GetShowingEliteUpgrades() const { return _ShowingEliteUpgrades; }
    void SetShowingEliteUpgrades(bool showing);
    UpgradePanel* GetFocusedPanel() const;
    Upgrade* GetRememberedUpgrade() const { return _RememberedUpgrade; }
    std::int64_t LeastNextPrice() const { return _LeastNextPrice; }
    bool CelebrationPending() const { return _CelebrationPending; }

    // Elements, bound from the layout.
    Engine::GridContainer* UpgradesContainer = nullptr;
    Engine::RichTextLabel* Description = nullptr;
    Engine::Button* CloseButton = nullptr;
    Engine::Button* EliteUpgradesButton = nullptr;
    Engine::CpuParticles2D* Celebration = nullptr;
    Engine::Control* ModalBackground = nullptr;
    Engine::Button* UpgradeButton = nullptr;
    Engine::Label* UpgradeButtonLabel = nullptr;

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Input(Engine::InputEvent& event) override;

private:
    void BindLayout();
    // Sizes of the window's pieces for a phone or a desktop.
    void ApplyDeviceLayout(bool phone);
    void OnClosed();
    void OnUpgraded();
    void OnConfigUpdated();
    void OnInputDeviceChanged();
    void RefreshCloseGlyph();
    void OnPanelMouseEntered(UpgradePanel* panel);
    void OnPanelMouseExited(UpgradePanel* panel);
    void OnPanelFocusEntered(UpgradePanel* panel);
    void OnPanelFocusExited(UpgradePanel* panel);
    void OnPanelPressed(UpgradePanel* panel);
    void OnCloseButtonPressed();
    void OnEliteUpgradesButtonPressed();
    void OnUpgradeButtonPressed();
    void OnModalBackgroundInput(Engine::InputEvent* event);
    void RefreshUpgradeButton();
    void ShowDescription(Upgrade* upgrade);
    void PlaySound(const char* sound);
    void RecalculateLeastPrice();

    std::int64_t _LeastNextPrice = 0;
    bool _SetUpDone = false;
    bool _EnteredOnce = false;
    bool _CreatePanelsOnEnter = false;
    bool _Open = false;
    bool _SuppressSounds = false;
    bool _CelebrationPending = true;
    bool _RefreshQueued = false;
    MobileUpgradeClickBehavior _ClickBehaviour = MobileUpgradeClickBehavior::DoubleClickUpgrade;
    bool _TappedOnce = false;
    bool _ShowingEliteUpgrades = false;
    Upgrade* _RememberedUpgrade = nullptr;
    Engine::WeakRef<UpgradePanel> _FocusedPanel;
    std::vector<Upgrade*> _FollowedUpgrades;
    Engine::Connection _ClosedConnection;
    Engine::Connection _ConfigConnection;
    Engine::Connection _DeviceConnection;
    Log _logger{"UpgradeDialog"};
};
