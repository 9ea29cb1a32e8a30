// The basic upgrade dialog; see UpgradeDialog.h.
#include "UI/Dialog/UpgradeDialog.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/UpgradePanel.h"
#include "UI/Components/UpgradeTapRule.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
// Mid grey, 128 of 255 or about 0.5 per channel, fully opaque. RefreshUpgradeButton sets it by
// hand because the Upgrade button's text is a separate child label, which the button's own
// disabled look does not colour.
constexpr Engine::Color DisabledLabelColor{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};

// The window in the middle of the screen: the grid of panels (five to a row), the description
// below it and the bottom bar with Elite Upgrades, the phone's Upgrade button and Close. Sizes
// follow the device at each opening (ApplyDeviceLayout): the dialog is built before the
// platform layer is known.
std::unique_ptr<Engine::Node> BuildUpgradeDialog() {
    // The node names below are a contract with BindLayout and ApplyDeviceLayout, which look the
    // parts up by path, such as "Center/Window/Column/BottomBar/CloseButton". Renaming or moving a
    // node here means changing those paths too.
    auto dialog = std::make_unique<UpgradeDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // Ignoring the mouse lets a press beside the window fall through this full-screen container to
    // ModalBackground behind it, which closes the dialog.
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    auto* column = window->AddNew<Engine::VBoxContainer>("Column");
    auto* title = column->AddNew<Engine::Label>("Title", "UI_UPGRADES_TITLE");
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    auto* grid = column->AddNew<Engine::GridContainer>("UpgradesContainer");
    grid->SetColumns(5);
    grid->AddThemeConstantOverride("h_separation", 10);
    grid->AddThemeConstantOverride("v_separation", 10);
    auto* description = column->AddNew<Engine::RichTextLabel>("Description");
    description->SetAutowrap(true);
    description->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* bar = column->AddNew<Engine::HBoxContainer>("BottomBar");
    bar->SetAlignment(Engine::BoxAlignment::Center);
    bar->AddThemeConstantOverride("separation", 24);
    auto addButton = [&](const char* name, const char* text) {
        auto* button = bar->AddNew<Engine::Button>(name, text);
        button->SetFocusMode(Engine::FocusMode::All);
        return button;
    };
    auto* elite = addButton("EliteUpgradesButton", "UI_ELITE_UPGRADES");
    auto* particles = elite->AddNew<Engine::CpuParticles2D>("Celebration");
    particles->SetAmount(48);
    particles->SetLifetime(1.2f);
    particles->SetOneShot(true);
    particles->SetExplosiveness(0.9f);
    // The burst stays idle until OnUpgraded calls Restart on it. Its position is set in
    // ApplyDeviceLayout, since it depends on the button's size.
    particles->SetEmitting(false);
    {
        // With y pointing down, the particles shoot up and gravity pulls them back. One sent
        // straight up at 420 slows by 500 a second, so it peaks after 0.84 s at about 176 units,
        // within its 1.2 s life, while the ramp fades its alpha from 1 to 0.
        auto& p = particles->Params();
        p.direction = {0.0f, -1.0f};
        p.spreadDegrees = 80.0f;
        p.velocityMin = 220.0f;
        p.velocityMax = 420.0f;
        p.gravity = {0.0f, 500.0f};
        p.scaleMin = 3.0f;
        p.scaleMax = 6.0f;
        p.colorRamp = {{0.0f, Engine::Color(1.0f, 0.86f, 0.25f, 1.0f)}, {1.0f, Engine::Color(1.0f, 0.5f, 0.1f, 0.0f)}};
    }
    // The button's own text is empty because the child label carries it. The label ignores the
    // mouse so that presses on the words still reach the button.
    auto* upgrade = addButton("UpgradeButton", "");
    upgrade->SetFocusMode(Engine::FocusMode::None); // the focus stays on the panel it buys for
    auto* label = upgrade->AddNew<Engine::Label>("UpgradeButtonLabel", "UI_UPGRADE");
    label->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    label->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    addButton("CloseButton", "UI_BUTTON_CLOSE");
    return dialog;
}
// InitializeDialog gets the layout back from the resources under this same path, so both must use
// the one constant.
CLATTERMOOR_REGISTER_LAYOUT(UpgradeDialog::UpgradeDialogSceneResourcePath, BuildUpgradeDialog);

// The one instance while it is detached; while open its parent owns it.
std::unique_ptr<UpgradeDialog>& Held() {
    // Show moves the pointer out of here into the parent, and Detach puts it back. It is therefore
    // empty for as long as the dialog is attached.
    static std::unique_ptr<UpgradeDialog> held;
    return held;
}
UpgradeDialog*& TheDialog() {
    // Non-owning, and valid whether the dialog is held or attached. The destructor clears it, so
    // if the dialog dies together with its parent the next Show builds a new one instead of using
    // a dangling pointer.
    static UpgradeDialog* dialog = nullptr;
    return dialog;
}
std::function<void()>& TheCallback() {
    static std::function<void()> callback;
    return callback;
}
double& SavedTimeScale() {
    // The time scale found by Show and put back by OnClosed: a run at 2.0 goes to 1.0 while the
    // dialog is open and returns to 2.0 afterwards.
    static double scale = 1.0;
    return scale;
}
std::shared_ptr<Engine::Layout>& PanelLayout() {
    // The panel layout, kept once loaded. InitializeDialog loads it in a deferred call; Show and
    // CreateUpgradePanels load it themselves if they come first.
    static std::shared_ptr<Engine::Layout> layout;
    return layout;
}

// Takes the dialog from its parent and gives ownership back to Held. It does nothing for null or
// for a dialog already detached, so it can be called repeatedly.
void Detach(UpgradeDialog* dialog) {
    if (!dialog || !dialog->GetParent()) return;
    std::unique_ptr<Engine::Node> node = dialog->GetParent()->RemoveChild(dialog);
    // RemoveChild hands over ownership as a Node pointer. It has to be released before Held takes
    // the same object under its own type, or the dialog would be deleted twice.
    node.release();
    Held().reset(dialog);
}

// True only for the pressing half of a mouse click or a touch, so a release or a pointer movement
// over the background does not close the dialog.
bool IsPress(const Engine::InputEvent& event) {
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return touch->Pressed;
    return false;
}
bool InTouchMode() { return Engine::ControllerGlyphs::Get().IsTouchMode(); }

// The side bar owns the way into the upgrades (pausing, the dialog choice, its own sound).
void OpenUpgradesThroughSideBar(bool force_basic) {
    GameScene* scene = GameScene::Instance();
    if (scene && scene->side_bar) scene->side_bar->ShowUpgradeDialog(force_basic);
}
} // namespace

UpgradeDialog::UpgradeDialog() : Engine::Control("UpgradeDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
    SetProcessInput(true);
    // The opener pauses the run; the dialog keeps taking input.
    SetProcessMode(Engine::ProcessMode::Always);
    // Starting from the largest value lets the first price compared replace it. A start of 0 would
    // survive every std::min and make upgrades look affordable.
    _LeastNextPrice = Global::IntMaxValue;
    _ClickBehaviour = UpgradeTapRule::Read();
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &UpgradeDialog::OnConfigUpdated);
    Hide();
}

UpgradeDialog::~UpgradeDialog() {
    _ConfigConnection.Disconnect();
    _DeviceConnection.Disconnect();
    _ClosedConnection.Disconnect();
    // Only the registered instance clears the pointer; destroying any other UpgradeDialog leaves
    // it alone.
    if (TheDialog() == this) TheDialog() = nullptr;
}

// ---- process-wide ----

void UpgradeDialog::InitializeDialog() {
    if (TheDialog()) return;
    auto layout = Global::Resources().GetAs<Engine::Layout>(UpgradeDialogSceneResourcePath);
    std::unique_ptr<UpgradeDialog> dialog = layout ? layout->InstantiateAs<UpgradeDialog>() : nullptr;
    if (!dialog) {
        Log("UpgradeDialog").Error("InitializeDialog: the dialog's layout failed");
        return;
    }
    // Binding works before the dialog is in a tree because the parts are its own children. The
    // pointers and button signals are therefore ready before the first opening.
    dialog->BindLayout();
    TheDialog() = dialog.get();
    Held() = std::move(dialog);
    Engine::CallDeferred([] {
        if (!PanelLayout()) PanelLayout() = Global::Resources().GetAs<Engine::Layout>(UpgradePanel::LayoutPath);
    });
}

UpgradeDialog* UpgradeDialog::Instance() { return TheDialog(); }

void UpgradeDialog::ResetForTests() {
    // The dialog must come back to Held first. While attached it belongs to its parent, and
    // resetting Held would free nothing.
    Detach(TheDialog());
    Held().reset();
    TheDialog() = nullptr;
    TheCallback() = nullptr;
    SavedTimeScale() = 1.0;
}

UpgradeDialog* UpgradeDialog::Show(std::function<void()> callback) {
    if (!PanelLayout()) PanelLayout() = Global::Resources().GetAs<Engine::Layout>(UpgradePanel::LayoutPath);
    if (!TheDialog()) InitializeDialog();
    UpgradeDialog* dialog = TheDialog();
    Game* game = Game::Instance();
    Engine::Node* parent = game ? game->MainCanvas : nullptr;
    // A parent is needed only when the dialog is not attached yet. The check stands before any
    // change to the time scale or the dialog flag, so a failed Show leaves both as they were.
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
    // OnClosed drops this connection at each close, so each opening makes it again. Disconnecting
    // first keeps a Show on an already open dialog from leaving two connections, which would run
    // OnClosed twice.
    dialog->_ClosedConnection.Disconnect();
    dialog->_ClosedConnection = dialog->Closed.Connect(dialog, &UpgradeDialog::OnClosed);
    dialog->_Open = true;
    dialog->SetVisible(true);
    dialog->Initialize();
    // This comes after Initialize because it needs the panels to exist. Panels kept from an
    // earlier opening may show colours that no longer match the gold.
    dialog->RefreshCostLabels();
    return dialog;
}

// ---- state ----

bool UpgradeDialog::CanUpgrade() {
    // The price is cached and recomputed only when marked stale. With a least price of 50, gold of
    // 50 is enough and 49 is not.
    if (_MinCostNeedsRecalc) RecalculateLeastPrice();
    return GameVars::GoldCount.is_greater_or_equal(LargeNumber::from_int(_LeastNextPrice));
}

void UpgradeDialog::RecalculateLeastPrice() {
    // The minimum has to start afresh. If the cheapest price rose from 25 to 30, comparing against
    // the old 25 would keep 25 for good.
    _LeastNextPrice = Global::IntMaxValue;
    for (const Upgrade* upgrade : Upgrades::All()) _LeastNextPrice = std::min(_LeastNextPrice, upgrade->GetNextLevelCost());
    _MinCostNeedsRecalc = false;
}

UpgradePanel* UpgradeDialog::GetFocusedPanel() const { return _FocusedPanel.Get(); }

void UpgradeDialog::SetShowingEliteUpgrades(bool showing) {
    // The flag is stored even when the button is not bound yet; BindLayout applies it to the
    // button once it finds it.
    _ShowingEliteUpgrades = showing;
    if (EliteUpgradesButton) EliteUpgradesButton->SetVisible(showing);
}

// Called from InitializeDialog, on each entry into the tree and from CreateUpgradePanels. Each
// part is looked up only while its pointer is null, and its signals are connected in the same
// branch, so repeated calls never connect a handler twice.
void UpgradeDialog::BindLayout() {
    if (!UpgradesContainer) UpgradesContainer = GetNode<Engine::GridContainer>("Center/Window/Column/UpgradesContainer");
    if (!Description) Description = GetNode<Engine::RichTextLabel>("Center/Window/Column/Description");
    if (!ModalBackground) {
        ModalBackground = GetNode<Engine::Control>("ModalBackground");
        if (ModalBackground) ModalBackground->GuiInputSignal.Connect(this, &UpgradeDialog::OnModalBackgroundInput);
    }
    const std::string bar = "Center/Window/Column/BottomBar/";
    if (!CloseButton) {
        CloseButton = GetNode<Engine::Button>(bar + "CloseButton");
        if (CloseButton) {
            CloseButton->Pressed.Connect(this, &UpgradeDialog::OnCloseButtonPressed);
            CloseButton->FocusEntered.Connect(this, [this] { PlaySound(Sounds::MenuChangeOption); });
        }
    }
    if (!EliteUpgradesButton) {
        EliteUpgradesButton = GetNode<Engine::Button>(bar + "EliteUpgradesButton");
        if (EliteUpgradesButton) {
            EliteUpgradesButton->Pressed.Connect(this, &UpgradeDialog::OnEliteUpgradesButtonPressed);
            EliteUpgradesButton->FocusEntered.Connect(this, [this] { PlaySound(Sounds::MenuChangeOption); });
            EliteUpgradesButton->SetVisible(_ShowingEliteUpgrades);
            Celebration = EliteUpgradesButton->GetNode<Engine::CpuParticles2D>("Celebration");
        }
    }
    if (!UpgradeButton) {
        UpgradeButton = GetNode<Engine::Button>(bar + "UpgradeButton");
        if (UpgradeButton) {
            UpgradeButton->Pressed.Connect(this, &UpgradeDialog::OnUpgradeButtonPressed);
            UpgradeButtonLabel = UpgradeButton->GetNode<Engine::Label>("UpgradeButtonLabel");
        }
    }
}

// Runs at every opening that attaches the dialog, not just once. _EnteredOnce keeps the device
// signal from being connected again each time.
void UpgradeDialog::EnterTree() {
    BindLayout();
    if (!_EnteredOnce) {
        _EnteredOnce = true;
        if (UpgradeButton) UpgradeButton->SetDisabled(true);
        RefreshUpgradeButton();
        if (PlatformAPI* platform = PlatformAPI::Instance())
            _DeviceConnection = platform->InputDeviceChanged.Connect(this, [this](InputDeviceType, int) { OnInputDeviceChanged(); });
        RefreshCloseGlyph();
    }
    // Catches up on a CreateUpgradePanels call that found no container. The flag is cleared first,
    // so that call can set it again if the container is still absent.
    if (_CreatePanelsOnEnter) {
        _CreatePanelsOnEnter = false;
        CreateUpgradePanels();
    }
}

// Forgets the described upgrade when the dialog is detached, so RefreshCostLabels does not bring
// an old description back at the next opening.
void UpgradeDialog::ExitTree() { _RememberedUpgrade = nullptr; }

// ---- opening ----

void UpgradeDialog::ApplyDeviceLayout(bool phone) {
    if (auto* column = GetNode<Engine::VBoxContainer>("Center/Window/Column")) column->AddThemeConstantOverride("separation", phone ? 10 : 14);
    if (auto* title = GetNode<Engine::Label>("Center/Window/Column/Title")) title->SetFontSize(phone ? 44 : 36);
    if (Description) {
        Description->SetCustomMinimumSize({0, phone ? 100.0f : 96.0f});
        Description->AddThemeFontSizeOverride("normal_font_size", phone ? 36 : 26);
    }
    const Engine::Vector2 size = phone ? Engine::Vector2{320, 100} : Engine::Vector2{260, 64};
    const int font = phone ? 40 : 28;
    for (Engine::Button* button : {EliteUpgradesButton, UpgradeButton, CloseButton}) {
        if (!button) continue;
        button->SetCustomMinimumSize(size);
        button->AddThemeFontSizeOverride("font_size", font);
    }
    // The font override in the loop reaches only the button's own empty text, so the child label
    // needs its size set separately.
    if (UpgradeButtonLabel) UpgradeButtonLabel->SetFontSize(font);
    // Puts the burst in the middle of the Elite Upgrades button: (160, 50) for the phone's 320 by
    // 100, (130, 32) for the desktop's 260 by 64.
    if (Celebration) Celebration->SetPosition(size * 0.5f);
    // Larger invisible hit areas for fingers.
    for (Engine::Button* button : {CloseButton, UpgradeButton})
        if (button) button->SetTouchHitMargin(phone ? 28.0f : 0.0f);
    if (CloseButton) CloseButton->SetIconMaxWidth(phone ? 56 : 36);
}

void UpgradeDialog::FirstTimeInitialize() {
    if (_SetUpDone) return;
    // Connected once for the life of the dialog. A new game empties the panels even while the
    // dialog is closed, and the next Initialize finds none and builds them again.
    Global::Signals().NewGameStarted.Connect(this, &UpgradeDialog::Clear);
    _SetUpDone = true;
}

// Prepares an opening. The panels must exist before the focus can be placed, and the Elite
// Upgrades state is read again because levels may have changed while the dialog was closed.
void UpgradeDialog::Initialize() {
    FirstTimeInitialize();
    if (UpgradeComponents.empty()) CreateUpgradePanels();
    SetShowingEliteUpgrades(Upgrades::AreAllUpgradesMaxedOut());
    ApplyDeviceLayout(PlatformAPI::IsUsingPhone());
    // In touch mode no panel or button is given the focus on opening; a tap chooses the panel
    // instead.
    if (InTouchMode()) return;
    // GrabFocus sets off the FocusEntered handlers, which play the option-change sound. Without
    // this flag every opening would sound as if the player had moved the selection.
    _SuppressSounds = true;
    if (!CanUpgrade()) {
        if (CloseButton) CloseButton->GrabFocus();
    } else {
        for (UpgradePanel* panel : UpgradeComponents) {
            if (panel->CanAfford()) {
                panel->GrabFocus();
                // Stops at the first affordable panel in grid order. Without the break the focus
                // would run on to the last one.
                break;
            }
        }
    }
    _SuppressSounds = false;
}

void UpgradeDialog::CreateUpgradePanels() {
    BindLayout();
    if (!UpgradesContainer) {
        // Without a container there is nowhere to put the panels, so the work is left for
        // EnterTree, which binds the layout and then calls this again.
        _CreatePanelsOnEnter = true;
        return;
    }
    if (!PanelLayout()) PanelLayout() = Global::Resources().GetAs<Engine::Layout>(UpgradePanel::LayoutPath);
    for (Upgrade* upgrade : Upgrades::All()) {
        if (!upgrade->IsEnabled) continue;
        std::unique_ptr<UpgradePanel> made = PanelLayout() ? PanelLayout()->InstantiateAs<UpgradePanel>() : nullptr;
        if (!made) {
            _logger.Error("CreateUpgradePanels: the panel's layout failed");
            // Panels made before the failure stay in place and usable; only the remaining upgrades
            // go without one.
            break;
        }
        // Upgrades outlive the panels, which Clear frees and a later opening rebuilds. The list
        // keeps each upgrade connected once; otherwise a purchase after one rebuild would run
        // OnUpgraded twice.
        if (std::find(_FollowedUpgrades.begin(), _FollowedUpgrades.end(), upgrade) == _FollowedUpgrades.end()) {
            upgrade->Upgraded.Connect(this, &UpgradeDialog::OnUpgraded);
            _FollowedUpgrades.push_back(upgrade);
        }
        // The raw pointer is taken before the move below, which leaves `made` empty. From then on
        // the container owns the panel, and UpgradeComponents only refers to it.
        UpgradePanel* panel = made.get();
        UpgradeComponents.push_back(panel);
        UpgradesContainer->AddChild(std::move(made));
        panel->SetUpgrade(upgrade);
        if (!InTouchMode()) {
            panel->MouseEntered.Connect(this, [this, panel] { OnPanelMouseEntered(panel); });
            panel->MouseExited.Connect(this, [this, panel] { OnPanelMouseExited(panel); });
        }
        panel->FocusEntered.Connect(this, [this, panel] { OnPanelFocusEntered(panel); });
        panel->FocusExited.Connect(this, [this, panel] { OnPanelFocusExited(panel); });
        panel->Pressed.Connect(this, [this, panel] { OnPanelPressed(panel); });
        _LeastNextPrice = std::min(_LeastNextPrice, panel->Cost());
    }
    if (UpgradeButton) {
        UpgradeButton->SetDisabled(true);
        UpgradeButton->SetVisible(PlatformAPI::IsUsingPhone());
    }
    RefreshUpgradeButton();
    if (Description) Description->SetText("");
    _logger.Info(fmt::format("Created {} upgrade panels", UpgradeComponents.size()));
}

// Frees the panels and forgets everything tied to them, but keeps the upgrade connections. The
// least price is marked stale, so CanUpgrade works it out from the registry until panels exist
// again.
void UpgradeDialog::Clear() {
    _LeastNextPrice = Global::IntMaxValue;
    _MinCostNeedsRecalc = true;
    // Focus and memory are dropped before the panels are freed, so nothing here still points to a
    // panel or its upgrade if removal raises a focus event.
    _FocusedPanel.Reset();
    _RememberedUpgrade = nullptr;
    _TappedOnce = false;
    int stray = 0;
    for (UpgradePanel* panel : UpgradeComponents) {
        if (UpgradesContainer && panel->GetParent() == UpgradesContainer) {
            UpgradesContainer->RemoveChild(panel); // freed here
            continue;
        }
        ++stray;
        // One that was moved elsewhere is freed with it; one taken out of the tree belongs to
        // whoever took it.
        if (panel->GetParent()) panel->GetParent()->RemoveChild(panel);
    }
    if (stray > 0)
        _logger.Warn(fmt::format("There were {} entries in UpgradeComponents that weren't in UpgradesContainer!", stray));
    UpgradeComponents.clear();
}

// ---- closing ----

void UpgradeDialog::Close() {
    if (!_Open) return;
    // Cleared before Closed is emitted, so a listener that calls Close again returns at once and
    // the closing steps run only once.
    _Open = false;
    Hide();
    Closed.Emit();
}

void UpgradeDialog::OnClosed() {
    Game::IsDialogOpen = false;
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) tree->SetTimeScale(SavedTimeScale());
    Engine::WeakRef<UpgradeDialog> self(this);
    // Detaching waits for the deferred call, so the dialog isn't pulled out of the tree during the
    // input or button event that closed it. If it was reopened in the meantime, _Open is true and
    // it stays attached. The weak reference covers a dialog freed before then.
    Engine::CallDeferred([self] {
        UpgradeDialog* dialog = self.Get();
        if (dialog && !dialog->_Open) Detach(dialog);
    });
    _ClosedConnection.Disconnect();
    // The callback is taken out and its slot emptied before it runs, so it may call Show with a
    // new callback without that one being wiped afterwards. The dialog flag and time scale are
    // already restored by then.
    if (auto callback = std::move(TheCallback())) {
        TheCallback() = nullptr;
        callback();
    }
}

void UpgradeDialog::Input(Engine::InputEvent& event) {
    // The _Open test matters because a closed dialog stays in the tree until the deferred detach,
    // and it processes input even while the run is paused.
    if (!_Open || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    for (const char* action : {"ui_cancel", "pause_game", "open_upgrades"}) {
        if (map.EventIsActionPressed(event, action, false, true)) {
            // Marking the event keeps the same key press from being used again by handlers that
            // check IsHandled, as this one does. The return then stops a key bound to several of
            // these actions from closing twice.
            event.SetHandled();
            PlaySound(Sounds::MenuCancelOption);
            Close();
            return;
        }
    }
}

void UpgradeDialog::OnModalBackgroundInput(Engine::InputEvent* event) {
    if (!_Open || !event || !IsPress(*event)) return;
    if (ModalBackground) ModalBackground->AcceptEvent();
    Close();
}

void UpgradeDialog::OnCloseButtonPressed() {
    PlaySound(Sounds::MenuCancelOption);
    Close();
}

void UpgradeDialog::OnEliteUpgradesButtonPressed() {
    _SuppressSounds = true;
    // Closing comes first, so the callback has run and the dialog flag is cleared before the side
    // bar opens the next dialog. Sounds this dialog would play during the switch are muted.
    Close();
    _SuppressSounds = false;
    OpenUpgradesThroughSideBar(false);
}

// ---- panels ----

void UpgradeDialog::ShowDescription(Upgrade* upgrade) {
    if (!Description) return;
    if (!upgrade) {
        Description->SetText("");
        return;
    }
    // The preview needs a next level and enough gold for it: at a price of 120, gold of 120 shows
    // it and 119 does not.
    const bool preview = !upgrade->IsMaxLevel() && GameVars::GoldCount.is_greater_or_equal(LargeNumber::from_int(upgrade->GetNextLevelCost()));
    Description->SetText(upgrade->GetFormattedDescription(preview));
}

void UpgradeDialog::OnPanelMouseEntered(UpgradePanel* panel) {
    if (InTouchMode()) return;
    PlaySound(Sounds::MenuChangeOption);
    // Hovering changes the description but not _FocusedPanel, so the Upgrade button keeps buying
    // for the focused panel.
    _RememberedUpgrade = panel->GetUpgrade();
    ShowDescription(_RememberedUpgrade);
}

void UpgradeDialog::OnPanelMouseExited(UpgradePanel*) {
    if (InTouchMode()) return;
    _RememberedUpgrade = nullptr;
    ShowDescription(nullptr);
}

void UpgradeDialog::OnPanelFocusEntered(UpgradePanel* panel) {
    PlaySound(Sounds::MenuChangeOption);
    _RememberedUpgrade = panel->GetUpgrade();
    _FocusedPanel = panel;
    ShowDescription(_RememberedUpgrade);
    RefreshUpgradeButton();
}

void UpgradeDialog::OnPanelFocusExited(UpgradePanel* panel) {
    // The pointer may have moved the description to another upgrade, so it is blanked only if it
    // still belongs to the panel losing the focus.
    if (_RememberedUpgrade && _RememberedUpgrade == panel->GetUpgrade()) {
        _RememberedUpgrade = nullptr;
        ShowDescription(nullptr);
    }
    // Clears the focus and the first-tap mark only if this panel still holds them. If another
    // panel's FocusEntered arrived first, its state is kept.
    if (_FocusedPanel.Get() == panel) {
        _FocusedPanel.Reset();
        _TappedOnce = false;
    }
    RefreshUpgradeButton();
}

void UpgradeDialog::OnPanelPressed(UpgradePanel* panel) {
    // Outside touch mode a press buys straight away. In touch mode the configured tap rule decides
    // whether this tap buys or only selects.
    if (!InTouchMode()) {
        panel->ApplyUpgrade();
        UpgradePurchased.Emit();
    } else {
        // A tap takes the focus first (which clears another panel's mark), then the rule decides.
        if (_FocusedPanel.Get() != panel) panel->GrabFocus();
        if (_FocusedPanel.Get() != panel) {
            // Covers a GrabFocus that did not lead to OnPanelFocusEntered. The panel is made
            // current by hand, and the mark is cleared so that a tap on another panel does not
            // count towards this one.
            _FocusedPanel = panel;
            _TappedOnce = false;
        }
        if (UpgradeTapRule::Tap(_ClickBehaviour, _TappedOnce)) ApplyUpgrade(panel->GetUpgrade());
        _RememberedUpgrade = panel->GetUpgrade();
        // Shown again after a possible purchase, because the level, the price and the gold behind
        // the preview may all have changed.
        ShowDescription(_RememberedUpgrade);
    }
    RefreshUpgradeButton();
}

bool UpgradeDialog::ApplyUpgrade(Upgrade* upgrade, int times) {
    if (!upgrade || times < 1) return false;
    // Buying goes through the panel that shows the upgrade, so an upgrade without a panel cannot
    // be bought here.
    auto it = std::find_if(UpgradeComponents.begin(), UpgradeComponents.end(),
                           [upgrade](const UpgradePanel* panel) { return panel->GetUpgrade() == upgrade; });
    if (it == UpgradeComponents.end()) {
        _logger.Warn(fmt::format("ApplyUpgrade: Upgrade '{}' not found.", upgrade->Key));
        return false;
    }
    const bool bought = (*it)->ApplyUpgrade(times);
    if (bought) UpgradePurchased.Emit();
    return bought;
}

void UpgradeDialog::RefreshUpgradeButton() {
    if (!UpgradeButton) return;
    const UpgradePanel* focused = _FocusedPanel.Get();
    // Needs a focused panel that is affordable and below its maximum level. With no panel in focus
    // the button is always disabled.
    const bool enabled = focused && focused->CanAfford() && !focused->IsMaxLevel();
    UpgradeButton->SetDisabled(!enabled);
    if (UpgradeButtonLabel) {
        if (enabled) UpgradeButtonLabel->SetFontColor(UpgradeButtonLabel->GetThemeColor("font_color", "Label"));
        else UpgradeButtonLabel->SetFontColor(DisabledLabelColor);
    }
}

void UpgradeDialog::OnUpgradeButtonPressed() {
    if (!UpgradeButton || UpgradeButton->IsDisabled()) return;
    if (UpgradePanel* focused = _FocusedPanel.Get()) focused->ApplyUpgrade();
    RefreshUpgradeButton();
}

// ---- reactions ----

void UpgradeDialog::OnUpgraded() {
    if (Upgrades::AreAllUpgradesMaxedOut()) {
        // The celebration happens once per dialog instance. The purchase that completes the set
        // plays the unlock sound in place of the ordinary buying sound.
        if (_CelebrationPending) {
            if (Celebration) Celebration->Restart();
            _CelebrationPending = false;
            PlaySound(Sounds::EliteUpgradesUnlocked);
        }
        SetShowingEliteUpgrades(true);
    } else {
        PlaySound(Sounds::BuyUpgrade);
    }
    // Several levels gained before the deferred call runs share one refresh: three signals in a
    // row queue one call, not three.
    if (_RefreshQueued) return;
    _RefreshQueued = true;
    Engine::WeakRef<UpgradeDialog> self(this);
    Engine::CallDeferred([self] {
        if (UpgradeDialog* dialog = self.Get()) {
            // Cleared before the refresh, so an upgrade raised from then on can queue another one.
            dialog->_RefreshQueued = false;
            dialog->RefreshCostLabels();
            dialog->RefreshUpgradeButton();
        }
    });
}

void UpgradeDialog::RefreshCostLabels() {
    // Before the panels exist, the least price stays to be taken from the registry.
    if (UpgradeComponents.empty()) return;
    _LeastNextPrice = Global::IntMaxValue;
    for (UpgradePanel* panel : UpgradeComponents) {
        panel->UpdateCostColor();
        _LeastNextPrice = std::min(_LeastNextPrice, panel->Cost());
    }
    // The description may include a preview that depends on the gold, so it is rebuilt along with
    // the price colours.
    if (_RememberedUpgrade) ShowDescription(_RememberedUpgrade);
    _MinCostNeedsRecalc = false;
}

void UpgradeDialog::OnConfigUpdated() {
    // The tap behaviour is cached, so a change in the settings takes effect only through this
    // re-read.
    _ClickBehaviour = UpgradeTapRule::Read();
    RefreshCloseGlyph();
}

void UpgradeDialog::OnInputDeviceChanged() { RefreshCloseGlyph(); }

void UpgradeDialog::RefreshCloseGlyph() {
    if (!CloseButton) return;
    const PlatformAPI* platform = PlatformAPI::Instance();
    const auto type = platform ? platform->GetCurrentInputDeviceType() : InputDeviceType::MouseAndKeyboard;
    Engine::ControllerGlyphs& glyphs = Engine::ControllerGlyphs::Get();
    std::string text = Engine::Tr("UI_BUTTON_CLOSE");
    // Stays empty for keyboard, for touch and for a missing glyph. Setting it at the end then
    // removes a controller icon left from before.
    Engine::TexturePtr icon;
    if (type == InputDeviceType::Controller) {
        Engine::GlyphFamily family = glyphs.GetCurrentFamily();
        // The device type can already say controller while the glyph family is still Keyboard or
        // Touch, which would give the wrong kind of picture. Xbox glyphs stand in for it.
        if (family == Engine::GlyphFamily::Keyboard || family == Engine::GlyphFamily::Touch) family = Engine::GlyphFamily::Xbox;
        const Engine::Glyph glyph = glyphs.GetGlyph("ui_cancel", family);
        if (glyph.IsValid()) icon = Global::Resources().GetAs<Engine::Texture>(glyph.TexturePath);
    } else if (type == InputDeviceType::MouseAndKeyboard) {
        // A key is shown by its name: the bare key-cap picture says nothing.
        const Engine::Glyph glyph = glyphs.GetGlyph("ui_cancel", Engine::GlyphFamily::Keyboard);
        // A glyph labelled "Esc" turns a translated "Close" into "Close (Esc)". Without a label
        // the plain text stays.
        if (!glyph.Label.empty()) text += " (" + glyph.Label + ")";
    }
    CloseButton->SetText(text);
    CloseButton->SetIcon(icon);
}

void UpgradeDialog::PlaySound(const char* sound) {
    // The dialog's own sounds all pass through here, so _SuppressSounds silences focus moves made
    // by code. Whoever sets the flag must clear it again.
    if (!_SuppressSounds) Sounds::PlaySoundEffect(std::string(sound), true);
}
