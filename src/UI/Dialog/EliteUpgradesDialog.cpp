// The elite upgrades dialog; see EliteUpgradesDialog.h.
#include "UI/Dialog/EliteUpgradesDialog.h"

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/InputHandler.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/EliteUpgrade.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/EliteUpgradeButton.h"
#include "UI/Components/UpgradeTapRule.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
// The order here is the order of the buttons from left to right. Each string serves twice, as the
// button's node name and as the key given to SetKey.
constexpr const char* Keys[] = {"basic_income", "boss_damage", "shop_level", "recruitment"};

// The row of the four elite upgrades, the description below it and the bottom bar with the
// way back to the basic upgrades, the phone's Upgrade button and Close.
std::unique_ptr<Engine::Node> BuildEliteUpgradesDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto dialog = std::make_unique<EliteUpgradesDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // Connected while the layout is built, so the handler is in place before EnterTree wires the
    // other buttons.
    background->GuiInputSignal.Connect(dialog.get(), &EliteUpgradesDialog::_OnModalBackgroundGuiInput);
    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The centring container covers the whole screen above the background. It ignores the mouse so
    // that a press beside the window falls through to the background and closes the dialog.
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    auto* column = window->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 14);
    auto* title = column->AddNew<Engine::Label>("Title", "UI_ELITE_UPGRADES");
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetFontSize(phone ? 48 : 36);
    auto* row = column->AddNew<Engine::HBoxContainer>("Upgrades");
    row->SetAlignment(Engine::BoxAlignment::Center);
    row->AddThemeConstantOverride("separation", 16);
    for (const char* key : Keys) {
        auto* button = row->AddNew<EliteUpgradeButton>(key);
        EliteUpgradeButton::BuildElements(*button, phone);
        button->SetKey(key);
    }
    auto* description = column->AddNew<Engine::RichTextLabel>("Description");
    description->SetAutowrap(true);
    description->SetCustomMinimumSize({0, phone ? 140.0f : 100.0f});
    description->AddThemeFontSizeOverride("normal_font_size", phone ? 36 : 26);
    description->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* bar = column->AddNew<Engine::HBoxContainer>("BottomBar");
    bar->SetAlignment(phone ? Engine::BoxAlignment::Begin : Engine::BoxAlignment::Center);
    bar->AddThemeConstantOverride("separation", 24);
    const Engine::Vector2 size = phone ? Engine::Vector2{320, 100} : Engine::Vector2{280, 64};
    // BindLayout finds these three by name under Column/BottomBar. A name changed only here leaves
    // the matching pointer null, and EnterTree then skips that button's wiring.
    for (auto [name, text] : {std::pair{"ViewBasicButton", "UI_VIEW_BASIC_UPGRADES"}, std::pair{"MobileUpgradeButton", "UI_UPGRADE"},
                              std::pair{"CloseButton", "UI_BUTTON_CLOSE"}}) {
        auto* button = bar->AddNew<Engine::Button>(name, text);
        button->SetCustomMinimumSize(size);
        button->AddThemeFontSizeOverride("font_size", phone ? 40 : 28);
        button->SetFocusMode(Engine::FocusMode::All);
    }
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(EliteUpgradesDialog::LayoutPath, BuildEliteUpgradesDialog);

Log& Logger() {
    static Log logger("EliteUpgradesDialog");
    return logger;
}
// The price of a level bought, spent through the side bar.
void TakeGold(const LargeNumber& price) {
    // In a match the side bar takes the gold. Without a scene or a side bar the count in GameVars
    // is lowered directly, so a level bought is paid for on either path.
    GameScene* scene = GameScene::Instance();
    if (scene && scene->side_bar) scene->side_bar->RemoveGoldLargeNumber(price);
    else GameVars::SubtractGoldCountLargeNumber(price);
}
bool InTouchMode() { return Engine::ControllerGlyphs::Get().IsTouchMode(); }
// True for the pressing half of a mouse click or touch only. Releases, motion and keys give false,
// so one click on the background asks to close once.
bool IsPress(const Engine::InputEvent& event) {
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return touch->Pressed;
    return false;
}
} // namespace

EliteUpgradesDialog::EliteUpgradesDialog() : Engine::Control("EliteUpgradesDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
    SetProcessInput(true);
    // The opener pauses the run; the dialog keeps taking input.
    SetProcessMode(Engine::ProcessMode::Always);
}

// The configuration's signal lives outside the dialog, so the connection is cut here and a later
// settings change cannot call into a freed dialog.
EliteUpgradesDialog::~EliteUpgradesDialog() { _ConfigConnection.Disconnect(); }

// The parent is the match's interface layer, then the scene itself, then the main canvas. Both the
// dialog and the parent are checked before any state changes, so a failed call has nothing to undo
// and the unattached dialog is freed by its unique_ptr.
EliteUpgradesDialog* EliteUpgradesDialog::Show(std::function<void()> callback) {
    Engine::Node* parent = nullptr;
    if (GameScene* scene = GameScene::Instance())
        parent = scene->ui_canvas_layer ? static_cast<Engine::Node*>(scene->ui_canvas_layer) : static_cast<Engine::Node*>(scene);
    if (!parent && Game::Instance()) parent = Game::Instance()->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<EliteUpgradesDialog> dialog = layout ? layout->InstantiateAs<EliteUpgradesDialog>() : nullptr;
    if (!dialog || !parent) {
        Logger().Error(dialog ? "Show: no game scene to attach the dialog to" : "Show: the dialog's layout failed");
        return nullptr;
    }
    // The old value must be read before the flag is set. Opened over another dialog, true is saved
    // and put back on hiding, so the outer dialog still counts as open; opened alone, false is put
    // back. In the other order the flag would stay true for good.
    dialog->_SavedDialogOpen = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    dialog->_Callback = std::move(callback);
    // The raw pointer is taken before the move, because the parent owns the dialog afterwards. It
    // is valid until the dialog is freed after closing.
    EliteUpgradesDialog* raw = dialog.get();
    parent->AddChild(std::move(dialog));
    return raw;
}

// Only null pointers are looked up and the button list is filled only while empty, so a second
// call neither replaces an element nor lists a button twice.
void EliteUpgradesDialog::BindLayout() {
    const std::string column = "Center/Window/Column/";
    if (!ModalBackground) ModalBackground = GetNode<Engine::Control>("ModalBackground");
    if (!Description) Description = GetNode<Engine::RichTextLabel>(column + "Description");
    if (!BottomBar) BottomBar = GetNode<Engine::Control>(column + "BottomBar");
    if (!CloseButton) CloseButton = GetNode<Engine::Button>(column + "BottomBar/CloseButton");
    if (!ViewBasicButton) ViewBasicButton = GetNode<Engine::Button>(column + "BottomBar/ViewBasicButton");
    if (!MobileUpgradeButton) MobileUpgradeButton = GetNode<Engine::Button>(column + "BottomBar/MobileUpgradeButton");
    if (UpgradeButtons.empty())
        if (Engine::Node* row = GetNode<Engine::Node>(column + "Upgrades"))
            for (Engine::Node* child : row->GetChildren())
                if (auto* button = dynamic_cast<EliteUpgradeButton*>(child)) UpgradeButtons.push_back(button);
}

void EliteUpgradesDialog::EnterTree() {
    BindLayout();
    // A node can enter the tree more than once. Without this guard the handlers would be connected
    // again and one press would buy twice.
    if (_Wired) return;
    _Wired = true;
    for (EliteUpgradeButton* button : UpgradeButtons) {
        button->FocusEntered.Connect(this, [this, button] { _OnFocusEntered(button); });
        button->FocusExited.Connect(this, [this, button] { _OnFocusExited(button); });
        button->Pressed.Connect(this, [this, button] { _OnUpgradePressed(button); });
    }
    // Moving to one of these two passes a null upgrade, which empties the description and disables
    // the phone's Upgrade button, as no upgrade is chosen any more.
    for (Engine::Button* button : {CloseButton, ViewBasicButton})
        if (button) button->FocusEntered.Connect(this, [this] { _OnFocusEntered(nullptr); });
    if (CloseButton) CloseButton->Pressed.Connect(this, &EliteUpgradesDialog::_OnCloseButtonPressed);
    if (ViewBasicButton) ViewBasicButton->Pressed.Connect(this, &EliteUpgradesDialog::_OnViewBasicButtonPressed);
    const bool phone = PlatformAPI::IsUsingPhone();
    if (MobileUpgradeButton) {
        MobileUpgradeButton->Pressed.Connect(this, &EliteUpgradesDialog::_OnUpgradeButtonPressed);
        MobileUpgradeButton->SetFocusMode(Engine::FocusMode::None); // the focus stays on the upgrade it buys
        MobileUpgradeButton->SetVisible(phone);
        // Disabled until the focus reaches an upgrade that can be paid for;
        // RefreshMobileUpgradeButton makes that decision from then on.
        MobileUpgradeButton->SetDisabled(true);
        MobileUpgradeButton->SetTouchHitMargin(phone ? 28.0f : 0.0f);
    }
    if (CloseButton) CloseButton->SetTouchHitMargin(phone ? 28.0f : 0.0f);
    // The first focus is given after the current call has finished, through a weak reference
    // because the dialog may be gone by then. Sounds are switched on only after the focus is set,
    // so opening does not play the change-option sound.
    Engine::WeakRef<EliteUpgradesDialog> self(this);
    Engine::CallDeferred([self] {
        if (EliteUpgradesDialog* dialog = self.Get()) {
            dialog->FocusFirstAvailableUpgrade();
            dialog->_SuppressSounds = false;
        }
    });
    // The opening frame's focus makes no sound anywhere.
    ButtonSounds::SuppressSoundsUntilEndOfFrame();
    // Read once by hand, since the signal reports later changes only.
    _OnConfigUpdated();
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &EliteUpgradesDialog::_OnConfigUpdated);
}

// The enum is what the tap rule receives; the two flags mirror it and are both false when the
// setting is neither of the two values tested.
void EliteUpgradesDialog::_OnConfigUpdated() {
    _ClickBehaviour = UpgradeTapRule::Read();
    _MobileSingleClickToUpgrade = _ClickBehaviour == MobileUpgradeClickBehavior::SingleClickUpgrade;
    _MobileDoubleClickToUpgrade = _ClickBehaviour == MobileUpgradeClickBehavior::DoubleClickUpgrade;
}

void EliteUpgradesDialog::Refresh() {
    for (EliteUpgradeButton* button : UpgradeButtons) button->UpdateUI();
}

// _Closed is set before hiding, so that OnVisibilityChanged sees the freeing as already arranged
// and does not queue it again. Repeated calls return at once.
void EliteUpgradesDialog::Close() {
    if (_Closed) return;
    _Closed = true;
    QueueFree();
    Hide();
    Closed.Emit();
}

// The work of closing hangs on the hiding rather than on Close, so a plain Hide restores the flag,
// frees the dialog and runs the callback as well. _HideHandled limits this to the first hide.
void EliteUpgradesDialog::OnVisibilityChanged() {
    if (IsVisible() || _HideHandled) return;
    _HideHandled = true;
    Game::IsDialogOpen = _SavedDialogOpen;
    if (!_Closed) {
        _Closed = true;
        QueueFree();
    }
    // The callback is moved out and the member cleared before the call, so a callback that leads
    // back into this dialog cannot run a second time. The explicit null is needed because a
    // moved-from std::function has an unspecified state.
    if (auto callback = std::move(_Callback)) {
        _Callback = nullptr;
        callback();
    }
}

// In touch mode nothing is focused, so no upgrade looks chosen before the first tap. Otherwise the
// first affordable, visible upgrade in row order gets the focus, and Close gets it when there is
// none.
void EliteUpgradesDialog::FocusFirstAvailableUpgrade() {
    if (InTouchMode() || _Closed) return;
    for (EliteUpgradeButton* button : UpgradeButtons) {
        if (button->CanAffordToLevelUp() && button->IsVisibleInTree()) {
            button->GrabFocus();
            return;
        }
    }
    if (CloseButton) CloseButton->GrabFocus();
}

void EliteUpgradesDialog::Input(Engine::InputEvent& event) {
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "close_dialog") || map.EventIsActionPressed(event, "ui_cancel")) {
        // Marked handled before closing, so the press that closes this dialog is not taken up
        // again by whatever lies behind it.
        event.SetHandled();
        Close();
    }
}

void EliteUpgradesDialog::_OnModalBackgroundGuiInput(Engine::InputEvent* event) {
    if (_Closed || !event || !IsPress(*event)) return;
    // The press is accepted first, while the background is still in place, and only then is the
    // dialog closed.
    if (ModalBackground) ModalBackground->AcceptEvent();
    Close();
}

void EliteUpgradesDialog::_OnCloseButtonPressed() { Close(); }

void EliteUpgradesDialog::_OnViewBasicButtonPressed() {
    Close();
    // The basic dialog is opened after this one's closing has run through, including its restoring
    // of the dialog flag and the opener's callback. The scene is looked up again at that time,
    // because it may have gone in between.
    Engine::CallDeferred([] {
        GameScene* scene = GameScene::Instance();
        if (scene && scene->side_bar) scene->side_bar->ShowUpgradeDialog(true);
    });
}

// Works on the remembered upgrade. That one survives the tap because this button takes no focus
// itself, and so never triggers _OnFocusExited.
void EliteUpgradesDialog::_OnUpgradeButtonPressed() {
    if (_FocusedBtn && MobileUpgradeButton && !MobileUpgradeButton->IsDisabled()) _DoUpgrade(_FocusedBtn);
}

// A null upgrade gives an empty text. Affordability is passed on with each call, so the text has
// to be set again after every purchase.
void EliteUpgradesDialog::_SetDescription(EliteUpgradeButton* button) {
    if (!Description) return;
    Description->SetText(button ? button->GetFormattedDescription(button->CanAffordToLevelUp()) : std::string());
}

void EliteUpgradesDialog::RefreshMobileUpgradeButton(EliteUpgradeButton* button) {
    // The button is visible on phones only; elsewhere its disabled state is left as EnterTree set
    // it.
    if (MobileUpgradeButton && MobileUpgradeButton->IsVisible())
        MobileUpgradeButton->SetDisabled(!(button && button->CanAffordToLevelUp()));
}

void EliteUpgradesDialog::_OnFocusEntered(EliteUpgradeButton* button) {
    _FocusedBtn = button;
    _SetDescription(button);
    if (!_SuppressSounds) Sounds::PlaySoundEffect(std::string(Sounds::MenuChangeOption), true);
    RefreshMobileUpgradeButton(button);
}

void EliteUpgradesDialog::_OnFocusExited(EliteUpgradeButton* button) {
    // When another button has already been remembered, the state belongs to that one and is left
    // alone. Otherwise the half-finished double tap is dropped together with the focus.
    if (_FocusedBtn != button) return;
    _FocusedBtn = nullptr;
    _SingleClicked = false;
}

void EliteUpgradesDialog::_OnUpgradePressed(EliteUpgradeButton* button) {
    // With a mouse, keyboard or controller a press buys at once. The tap setting applies to touch
    // mode only.
    if (!InTouchMode()) {
        _DoUpgrade(button);
        return;
    }
    if (_FocusedBtn != button) {
        button->GrabFocus();
        // Taking the focus normally runs _OnFocusEntered, which stores the button. If that did not
        // happen, the tap remembered from another upgrade is cleared here so that it cannot count
        // towards this one.
        if (_FocusedBtn != button) _SingleClicked = false;
    }
    if (UpgradeTapRule::Tap(_ClickBehaviour, _SingleClicked)) _DoUpgrade(button);
    // Stored even when the focus could not be taken, so the description and the next tap refer to
    // the upgrade just touched.
    _FocusedBtn = button;
    _SetDescription(button);
    Refresh();
}

// Buys one level, or up to five while Shift or the left shoulder button is held. Each round checks
// the gold and the maximum again, so with gold for three levels a held Shift buys three and the
// fourth round ends the loop.
void EliteUpgradesDialog::_DoUpgrade(EliteUpgradeButton* button) {
    if (!button) return;
    const bool five = InputHandler::IsKeyOrJoyButtonPressed(Engine::Key::Shift, Engine::JoyButton::LeftShoulder);
    int bought = 0;
    for (int i = 0; i < (five ? 5 : 1); ++i) {
        if (!button->CanAffordToLevelUp() || button->IsMaxLevel()) break;
        // The price is read before the level rises, because afterwards the button would report the
        // cost of the following level.
        const LargeNumber price = button->GetCostToLevelUp();
        const int before = button->GetTrackedUpgrade() ? button->GetTrackedUpgrade()->Level() : 0;
        // An upgrade not tracked yet counts as level 0. Gold is taken only when the returned level
        // is above the old one, so a refused increase costs nothing and ends the loop.
        if (button->IncreaseLevel(1) <= before) break;
        TakeGold(price);
        ++bought;
    }
    if (bought > 0 && !_SuppressSounds) Sounds::PlaySoundEffect(std::string(Sounds::BuyUpgrade), true);
    // The description, the buttons and the phone's button are refreshed after the last payment, so
    // all of them judge affordability by the gold that is left.
    _SetDescription(button);
    Refresh();
    if (bought > 0) RefreshMobileUpgradeButton(button);
}
