// The desktop chest dialog; see NewRollDialog.h.
#include "UI/Dialog/NewRollDialog.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureButton.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/AllInDialog.h"
#include "UI/Dialog/ChestDialogParts.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/NumberFormat.h"

namespace {
// The log is built on the first call, so code that runs during static initialization can use it
// whatever the order of the source files.
const Log& Logger() {
    static const Log log("NewRollDialog");
    return log;
}

constexpr Engine::Color ChestReady = Engine::Color::FromRgb(0xf2a200);
constexpr Engine::Color Transparent{0.0f, 0.0f, 0.0f, 0.0f};

// The parent owns the new button and the caller only borrows the pointer. The name matters as much
// as the look, because _BindLayout finds the button again by its node path.
Engine::Button* AddButton(Engine::Node& parent, const char* name, const char* text, Engine::Vector2 size) {
    auto* button = parent.AddNew<Engine::Button>(name, text);
    button->SetCustomMinimumSize(size);
    button->AddThemeFontSizeOverride("font_size", 28);
    button->SetFocusMode(Engine::FocusMode::All);
    button->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    return button;
}

// The window in the middle of the screen: the title and the close button on top, the open-chest
// row (chest, price, the "open_chest" key), the row of five cards, and the bottom bar with the
// skip, banish and all-in groups. The banish frame lies around the window in banish mode.
std::unique_ptr<Engine::Node> BuildRollDialog() {
    // The node names below are a contract with _BindLayout, which looks each one up by path.
    // Renaming or moving a node here means changing its path there as well.
    auto dialog = std::make_unique<NewRollDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The dialog keeps to the field, clear of the side bar.
    center->SetOffset(Engine::SideRight, -InGameSideBarUI::Width);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    window->SetCustomMinimumSize({1410, 0});
    auto* column = window->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 12);

    auto* top = column->AddNew<Engine::HBoxContainer>("TopRow");
    auto* title = top->AddNew<Engine::Label>("Title", "DIALOG_ROLL_TITLE");
    title->SetFontSize(40);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetHSizeFlags(Engine::SizeExpandFill);
    AddButton(*top, "CloseButton", "UI_BUTTON_CLOSE", {240, 60});

    auto* chestRow = column->AddNew<Engine::HBoxContainer>("OpenChestRow");
    chestRow->SetAlignment(Engine::BoxAlignment::Center);
    chestRow->AddThemeConstantOverride("separation", 24);
    auto* chest = chestRow->AddNew<Engine::TextureButton>("ChestButton");
    chest->SetCustomMinimumSize({160, 160});
    // The chest swaps between closed, ajar and opened pictures. Ignoring their size keeps the
    // button at its 160 by 160 minimum, so a swap does not shift the row.
    chest->SetIgnoreTextureSize(true);
    chest->SetStretchMode(Engine::TextureButton::StretchMode::KeepAspectCentered);
    // The chest never takes focus, so keyboard and controller players open it through the key
    // action handled in Input.
    chest->SetFocusMode(Engine::FocusMode::None);
    auto* price = chestRow->AddNew<Engine::RichTextLabel>("PriceLabel");
    price->SetFitContent(true);
    price->SetCustomMinimumSize({420, 0});
    price->SetVSizeFlags(Engine::SizeShrinkCenter);
    price->AddThemeFontSizeOverride("normal_font_size", 40);
    price->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* glyph = chestRow->AddNew<HotkeyGlyph>("OpenChestGlyph", "open_chest", 48.0f);
    glyph->SetVSizeFlags(Engine::SizeShrinkCenter);

    // This must add a "Cards" node with children "Card1", "Card2" and so on, since _BindLayout
    // looks for them under Column. Its place in the sequence puts the cards between the chest row
    // and the bottom bar.
    ChestDialogParts::AddCardRow(*column);

    auto* bottom = column->AddNew<Engine::HBoxContainer>("BottomRow");
    bottom->SetAlignment(Engine::BoxAlignment::Center);
    bottom->AddThemeConstantOverride("separation", 40);
    // The skip and banish groups are hidden between chests. The minimum height keeps the bar, and
    // so the window, from shrinking when they go.
    bottom->SetCustomMinimumSize({0, 110});
    auto* skipGroup = bottom->AddNew<Engine::VBoxContainer>("SkipGroup");
    auto* skip = AddButton(*skipGroup, "SkipButton", "UI_BUTTON_SKIP", {300, 60});
    (void)skip;
    ChestDialogParts::AddSkipCaption(*skipGroup, 420);
    auto* banishGroup = bottom->AddNew<Engine::VBoxContainer>("BanishGroup");
    auto* banish = AddButton(*banishGroup, "BanishToggle", "UI_BUTTON_BANISH", {300, 60});
    // A toggle button flips its own pressed state when clicked, even if the session then refuses
    // the mode, so ToggleBanishMode writes the true state back.
    banish->SetToggleMode(true);
    auto* allInGroup = bottom->AddNew<Engine::VBoxContainer>("AllInGroup");
    AddButton(*allInGroup, "AllInButton", "FEATURE_NAME_ALL_IN", {300, 60});
    auto* cooldown = allInGroup->AddNew<Engine::Label>("AllInCooldown", "");
    cooldown->SetFontSize(20);
    cooldown->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    cooldown->Hide();

    // The frame is a child of the dialog itself and not of the window, hence its bare
    // "BanishFrame" path in _BindLayout.
    ChestDialogParts::AddBanishFrame(*dialog);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(NewRollDialog::RollDialogScene, BuildRollDialog);

// The one instance while it is detached; while open its parent owns it.
std::unique_ptr<NewRollDialog>& Held() {
    static std::unique_ptr<NewRollDialog> dialog;
    return dialog;
}
// A borrowed pointer that stays valid whether the dialog is attached or held. The destructor
// clears it, so when a parent is destroyed together with the open dialog, the next Show builds a
// new one.
NewRollDialog*& TheDialog() {
    static NewRollDialog* dialog = nullptr;
    return dialog;
}
std::function<void()>& TheCallback() {
    static std::function<void()> callback;
    return callback;
}
// Show stores the tree's time scale here before setting it to 1, and _OnClosed puts it back. A run
// at 2.0 is shown the dialog at 1.0 and goes on at 2.0.
double& SavedTimeScale() {
    static double scale = 1.0;
    return scale;
}

// Moves ownership from the parent back to Held. RemoveChild returns a pointer to the base type,
// which cannot convert to Held's type, so it is released and the same object is taken over through
// the typed pointer. A null or already detached dialog is left as it is.
void Detach(NewRollDialog* dialog) {
    if (!dialog || !dialog->GetParent()) return;
    std::unique_ptr<Engine::Node> node = dialog->GetParent()->RemoveChild(dialog);
    node.release();
    Held().reset(dialog);
}

Engine::TexturePtr Picture(const char* path) { return Global::Resources().GetAs<Engine::Texture>(path); }


Jukebox* Music() {
    Game* game = Game::Instance();
    return game ? game->Music : nullptr;
}
} // namespace

NewRollDialog::NewRollDialog() : Engine::Control("NewRollDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
    SetProcessInput(true);
    // The side bar pauses the run; the dialog keeps working.
    SetProcessMode(Engine::ProcessMode::Always);
    Hide();
}

NewRollDialog::~NewRollDialog() {
    _ClosedConnection.Disconnect();
    // Only the shared instance clears the pointer; another dialog built from the same layout can
    // be destroyed without affecting it.
    if (TheDialog() == this) TheDialog() = nullptr;
}

// ---- process-wide ----

void NewRollDialog::InitializeDialog() {
    // Repeated calls do nothing once a dialog exists. After a failed layout the pointer stays
    // null, so the next Show tries again.
    if (TheDialog()) return;
    auto layout = Global::Resources().GetAs<Engine::Layout>(RollDialogScene);
    std::unique_ptr<NewRollDialog> dialog = layout ? layout->InstantiateAs<NewRollDialog>() : nullptr;
    if (!dialog) {
        Logger().Error("InitializeDialog: the dialog's layout failed");
        return;
    }
    dialog->_BindLayout();
    TheDialog() = dialog.get();
    Held() = std::move(dialog);
}

NewRollDialog* NewRollDialog::Instance() { return TheDialog(); }

void NewRollDialog::ResetForTests() {
    // An open dialog belongs to its parent, and Held is empty then. Detaching first brings it back
    // to Held, so the reset on the next line really destroys it.
    Detach(TheDialog());
    Held().reset();
    TheDialog() = nullptr;
    TheCallback() = nullptr;
    SavedTimeScale() = 1.0;
}

// Plays one chest without showing anything: it buys when auto_roll is set, reports the purchase or
// the cancellation, then emits Closed and runs the callback. Without auto_roll nothing is bought
// and the chest counts as canceled. It returns false, with no signal and no callback, when there
// is no dialog.
bool NewRollDialog::_Headless(bool auto_roll, std::function<void()>& callback) {
    NewRollDialog* dialog = TheDialog();
    if (!dialog) return false;
    const bool wasOpen = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    LargeNumber cost;
    if (auto_roll && BuyOneChest(cost))
        dialog->ChestPurchased.Emit(cost);
    else
        dialog->ChestPurchaseCanceled.Emit();
    // The earlier value is put back instead of false, because another dialog may have been open
    // already. This happens before Closed and the callback, so both see the restored flag.
    Game::IsDialogOpen = wasOpen;
    dialog->Closed.Emit();
    if (callback) callback();
    return true;
}

NewRollDialog* NewRollDialog::Show(std::function<void()> callback, bool auto_roll) {
    if (!TheDialog()) InitializeDialog();
    NewRollDialog* dialog = TheDialog();
    if (!dialog) {
        Logger().Error("Show: no dialog");
        return nullptr;
    }
    // A set MakeCarriage sends the chest down the headless path. The test stands before the search
    // for a parent, so this path needs no game canvas.
    if (MakeCarriage) {
        _Headless(auto_roll, callback);
        return dialog;
    }
    Game* game = Game::Instance();
    Engine::Node* parent = game ? game->MainCanvas : nullptr;
    // A parent is needed only for a detached dialog. One that was closed a moment ago and still
    // awaits its deferred detach is reused where it is.
    if (!parent && !dialog->GetParent()) {
        Logger().Error("Show: nowhere to attach the dialog");
        return nullptr;
    }
    Logger().Trace("NewRollDialog.Show()");
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) {
        SavedTimeScale() = tree->GetTimeScale();
        tree->SetTimeScale(1.0);
    }
    Game::IsDialogOpen = true;
    if (Jukebox* music = Music()) music->DimMusic(8.0);
    // Ownership passes to the parent here and Held becomes empty until Detach fills it again.
    if (!dialog->GetParent()) parent->AddChild(std::move(Held()));
    TheCallback() = std::move(callback);
    // Dropping the old connection first keeps a single one to _OnClosed, so one close is not
    // handled twice.
    dialog->_ClosedConnection.Disconnect();
    dialog->_ClosedConnection = dialog->Closed.Connect(dialog, &NewRollDialog::_OnClosed);
    // Roll, Pick, Skip and Input all return early while _Open is false, so the flag must be set
    // before any of them can run.
    dialog->_Open = true;
    dialog->_AcceptInputs = true;
    dialog->SetVisible(true);
    dialog->Initialize();
    if (auto_roll) dialog->_RollAtFrameEnd();
    return dialog;
}

void NewRollDialog::_OnClosed() {
    Game::IsDialogOpen = false;
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) tree->SetTimeScale(SavedTimeScale());
    // The dialog may be closing from inside its own button or key handler, so it leaves the tree
    // only after that work has unwound. By then it may be gone, which the weak reference covers,
    // or reopened by the callback, in which case _Open is true and it stays attached.
    Engine::CallDeferred([self = Engine::WeakRef<NewRollDialog>(this)] {
        NewRollDialog* dialog = self.Get();
        if (dialog && !dialog->_Open) Detach(dialog);
    });
    _ClosedConnection.Disconnect();
    // The callback is moved out and the slot emptied before the call. It may call Show again,
    // which stores a new callback, and clearing the slot afterwards would lose that one. The
    // explicit null is needed because a moved-from std::function has no guaranteed state.
    if (auto callback = std::move(TheCallback())) {
        TheCallback() = nullptr;
        callback();
    }
    if (Jukebox* music = Music()) music->ResetMusicVolume(1.0);
}

void NewRollDialog::_Hide() {
    // The flag lets Closed go out once per opening, however many paths lead here. It is cleared
    // before the signal so that listeners already see the dialog as closed.
    if (!_Open) return;
    _Open = false;
    Hide();
    Closed.Emit();
}

// ---- the layout ----

void NewRollDialog::_BindLayout() {
    // Title doubles as the mark that binding was done. InitializeDialog, EnterTree and Initialize
    // all call this method, and a second pass would connect every button twice.
    if (Title) return;
    const std::string win = "Center/Window/Column/";
    Title = GetNode<Engine::Label>(win + "TopRow/Title");
    CloseButton = GetNode<Engine::Button>(win + "TopRow/CloseButton");
    OpenChestRow = GetNode<Engine::Control>(win + "OpenChestRow");
    ChestButton = GetNode<Engine::TextureButton>(win + "OpenChestRow/ChestButton");
    PriceLabel = GetNode<Engine::RichTextLabel>(win + "OpenChestRow/PriceLabel");
    OpenChestGlyph = GetNode<HotkeyGlyph>(win + "OpenChestRow/OpenChestGlyph");
    CardRow = GetNode<Engine::HBoxContainer>(win + "Cards");
    // Slots count from 0 and node names from 1, so slot 0 is "Cards/Card1".
    for (int i = 0; i < c_MaxCards; ++i) Cards[static_cast<std::size_t>(i)] = GetNode<RollResultButton>(win + fmt::format("Cards/Card{}", i + 1));
    SkipGroup = GetNode<Engine::Control>(win + "BottomRow/SkipGroup");
    SkipButton = GetNode<Engine::Button>(win + "BottomRow/SkipGroup/SkipButton");
    SkipCaption = GetNode<Engine::RichTextLabel>(win + "BottomRow/SkipGroup/SkipCaption");
    BanishGroup = GetNode<Engine::Control>(win + "BottomRow/BanishGroup");
    BanishToggle = GetNode<Engine::Button>(win + "BottomRow/BanishGroup/BanishToggle");
    AllInGroup = GetNode<Engine::Control>(win + "BottomRow/AllInGroup");
    AllInButton = GetNode<Engine::Button>(win + "BottomRow/AllInGroup/AllInButton");
    AllInCooldown = GetNode<Engine::Label>(win + "BottomRow/AllInGroup/AllInCooldown");
    BanishFrame = GetNode<Engine::Panel>("BanishFrame");
    if (!Title || !CloseButton || !ChestButton || !PriceLabel || !CardRow || !SkipButton || !BanishToggle || !AllInButton ||
        !BanishFrame) {
        Logger().Error("The dialog's layout lacks an element");
        return;
    }
    _ChestOutline = Engine::Material::Create(Engine::Material::OutlinePath);
    ChestButton->SetMaterial(_ChestOutline);
    CloseButton->Pressed.Connect(this, &NewRollDialog::CloseDialog);
    ChestButton->Pressed.Connect(this, &NewRollDialog::Roll);
    ChestButton->MouseEntered.Connect(this, [this] { _OnChestHover(true); });
    ChestButton->MouseExited.Connect(this, [this] { _OnChestHover(false); });
    SkipButton->Pressed.Connect(this, [this] { Skip(true); });
    BanishToggle->Pressed.Connect(this, &NewRollDialog::ToggleBanishMode);
    AllInButton->Pressed.Connect(this, [this] { ShowAllIn(true); });
    // The cooldown text appears only while the all-in button is disabled and hovered or focused.
    // The four handlers below copy this lambda, since the local one is gone when the method
    // returns.
    const auto showCooldown = [this](bool shown) {
        if (AllInCooldown && AllInButton) AllInCooldown->SetVisible(shown && AllInButton->IsDisabled());
    };
    AllInButton->MouseEntered.Connect(this, [showCooldown] { showCooldown(true); });
    AllInButton->MouseExited.Connect(this, [showCooldown] { showCooldown(false); });
    AllInButton->FocusEntered.Connect(this, [showCooldown] { showCooldown(true); });
    AllInButton->FocusExited.Connect(this, [showCooldown] { showCooldown(false); });
    for (Engine::Button* button : {CloseButton, SkipButton, BanishToggle, AllInButton})
        button->FocusEntered.Connect(this, [] { Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption)); });
}

void NewRollDialog::EnterTree() {
    _BindLayout();
    // The dialog enters the tree anew after each detach. Without this flag every opening would add
    // another pair of handlers to the platform and config signals.
    if (_EnteredOnce) return;
    _EnteredOnce = true;
    if (PlatformAPI* platform = PlatformAPI::Instance())
        platform->InputDeviceChanged.Connect(this, [this](InputDeviceType, int) { _RefreshGlyphs(); });
    Global::Config().ConfigUpdated.Connect(this, &NewRollDialog::_RefreshGlyphs);
}

void NewRollDialog::_RefreshGlyphs() {
    if (OpenChestGlyph) OpenChestGlyph->Refresh();
    const PlatformAPI* platform = PlatformAPI::Instance();
    const InputDeviceType type = platform ? platform->GetCurrentInputDeviceType() : InputDeviceType::MouseAndKeyboard;
    // A key is shown by its name beside the caption; a controller shows its button picture.
    const auto caption = [&](Engine::Button* button, const char* key, const char* action) {
        if (!button) return;
        std::string text = Engine::Tr(key);
        if (type == InputDeviceType::MouseAndKeyboard) {
            // This glyph never joins the tree; it only serves to look up the key name bound to the
            // action. If that name is "Esc", a caption "Close" becomes "Close (Esc)", and with an
            // empty name the caption stays plain.
            HotkeyGlyph glyph("Probe", action);
            glyph.Refresh();
            if (!glyph.GetKeyText().empty()) text += " (" + glyph.GetKeyText() + ")";
        }
        button->SetText(text);
    };
    // Both buttons can name the same action because they are not usable together: the skip group
    // is hidden between chests, and the close button is disabled while a chest is open.
    caption(CloseButton, "UI_BUTTON_CLOSE", "ui_cancel");
    caption(SkipButton, "UI_BUTTON_SKIP", "ui_cancel");
}

// ---- between chests ----

void NewRollDialog::Initialize() {
    // Returns the screen to its state between chests. Show calls it on opening and _AfterChest
    // before the next chest, so everything Roll changes must be set back here.
    _BindLayout();
    if (!Title) return;
    _RefreshAllIn();
    _RefreshPriceLabel();
    _RefreshGlyphs();
    const bool affordable = ChestRollSession::CanAffordToOpenChest();
    _SetCloseEnabled(true);
    OpenChestRow->Show();
    if (OpenChestGlyph) OpenChestGlyph->SetVisible(affordable);
    SkipButton->SetDisabled(ChestRollSession::CarriageCount() == 0);
    BanishToggle->SetDisabled(GameVars::Banishes <= 0);
    BanishToggle->SetPressedNoSignal(false);
    ChestButton->SetTextureNormal(Picture(InGameSideBarUI::ChestClosedTexture));
    ChestButton->SetDefaultCursorShape(affordable ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    SkipGroup->Hide();
    BanishGroup->Hide();
    // The row is hidden at a later point, when a chest may have been opened already; the
    // ChestOpened test keeps its cards in view. With auto_roll this call is queued before the
    // roll, so the row is hidden first and then filled.
    Engine::CallDeferred([self = Engine::WeakRef<NewRollDialog>(this)] {
        if (NewRollDialog* d = self.Get(); d && !d->_Session.ChestOpened()) d->CardRow->Hide();
    });
    for (int i = 0; i < c_MaxCards; ++i) {
        RollResultButton* card = Cards[static_cast<std::size_t>(i)];
        // This loop runs again for each chest. A second connection would turn one click into two
        // picks, so only a card without listeners gets one, and the captured index tells Pick
        // which slot was chosen.
        if (card && card->Selected.GetConnectionCount() == 0)
            card->Selected.Connect(this, [this, i](const CarriageDetails&) { _OnCardSelected(i); });
    }
    _SetChestOutline(affordable ? ChestReady : Transparent, affordable ? 3.0f : 0.0f);
}

void NewRollDialog::_SetCloseEnabled(bool enabled) {
    CloseButton->SetDisabled(!enabled);
    ChestDialogParts::SetOpaque(CloseButton, enabled);
    CloseButton->SetFocusMode(enabled ? Engine::FocusMode::All : Engine::FocusMode::None);
    CloseButton->SetDefaultCursorShape(enabled ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    // Focus left on a disabled button would strand keyboard and controller players, so it is given
    // up.
    if (!enabled && CloseButton->HasFocus()) CloseButton->ReleaseFocus();
}

void NewRollDialog::_SetChestOutline(Engine::Color color, float thickness) {
    if (!_ChestOutline) return;
    _ChestOutline->SetShaderParameter("line_color", color);
    _ChestOutline->SetShaderParameter("line_thickness", thickness);
    if (ChestButton) ChestButton->QueueRedraw();
}

void NewRollDialog::_OnChestHover(bool inside) {
    // While a chest is open the button shows the opened picture, and hovering must not replace it
    // with the ajar or closed one.
    if (_Session.ChestOpened()) return;
    if (inside && ChestRollSession::CanAffordToOpenChest()) {
        ChestButton->SetTextureNormal(Picture(InGameSideBarUI::ChestAjarTexture));
        _SetChestOutline(Engine::Color::FromRgb(0xffff00), 3.0f);
    } else if (!inside) {
        ChestButton->SetTextureNormal(Picture(InGameSideBarUI::ChestClosedTexture));
        if (ChestRollSession::CanAffordToOpenChest()) _SetChestOutline(Engine::Color::FromRgb(0xffa500), 3.0f);
    }
}

void NewRollDialog::_RefreshPriceLabel() {
    if (!PriceLabel) return;
    if (_Session.BanishMode()) {
        PriceLabel->SetText(Engine::Tr("UI_LABEL_BANISH"));
        return;
    }
    const bool affordable = ChestRollSession::CanAffordToOpenChest();
    std::string gold = NumberFormat::FormatLargeNumber(ChestRollSession::GoldRequired());
    // The price is wrapped in color markup before it goes into the translated sentence, so only
    // the number turns red: "250" becomes "[color=#cc4141]250[/color]".
    if (!affordable) gold = fmt::format("[color=#cc4141]{}[/color]", gold);
    std::string text = Engine::TrFormat("DIALOG_ROLL_ROLL_LABEL", {{"gold", gold}});
    // The coin in the text is drawn at 64 by 64.
    for (std::size_t at = text.find("[img]"); at != std::string::npos; at = text.find("[img]", at + 1))
        text.replace(at, 5, "[img width=64 height=64]");
    PriceLabel->SetText(text);
    PriceLabel->SetThemeTypeVariation(affordable ? "" : "RichTextLabelDisabled");
}

void NewRollDialog::_RefreshBanishToggle() { ChestDialogParts::RefreshBanishToggle(_Session, *BanishToggle); }

void NewRollDialog::_RefreshAllIn() {
    if (!AllInGroup) return;
    if (!ChestRollSession::IsAllInUnlocked()) {
        AllInGroup->Hide();
        return;
    }
    AllInGroup->Show();
    const bool ready = ChestRollSession::IsAllInReady();
    AllInButton->SetDisabled(!ready);
    AllInButton->SetDefaultCursorShape(ready ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    // The text is prepared while hidden; the hover and focus handlers from _BindLayout bring it
    // up.
    AllInCooldown->Hide();
    if (!ready)
        AllInCooldown->SetText(ChestDialogParts::AllInCooldownText());
}

// ---- a chest ----

void NewRollDialog::Roll() {
    // _Open is tested first because a roll queued for the frame end can arrive after the dialog
    // has closed, and the session must not open a chest then. When the session refuses, the screen
    // stays unchanged.
    if (!_Open || !_Session.Roll()) return;
    const int carriages = ChestRollSession::CarriageCount();
    SkipGroup->SetVisible(carriages > 0);
    SkipButton->SetDisabled(carriages == 0);
    const bool banishes = GameVars::Banishes > 0;
    BanishGroup->SetVisible(banishes);
    if (banishes) _RefreshBanishToggle();
    // The path starts at the skip button: two steps up lead through SkipGroup to BottomRow, then
    // down to the toggle. With no banishes it is empty, so it does not point into the hidden
    // group.
    SkipButton->SetFocusNeighbor(Engine::SideRight, banishes ? std::string("../../BanishGroup/BanishToggle") : std::string());
    SkipCaption->SetText(Engine::Tr(ChestRollSession::SkipCaptionKey(_Session.FreeRoll(), GameScene::GetDifficulty())));
    PriceLabel->SetText(Engine::Tr("DIALOG_ROLL_PICK"));
    if (OpenChestGlyph) OpenChestGlyph->Hide();
    ChestButton->SetTextureNormal(Picture(InGameSideBarUI::ChestOpenedTexture));
    ChestButton->SetDefaultCursorShape(Engine::CursorShape::Arrow);
    _SetChestOutline(Transparent, 0.0f);
    // An open chest has to be picked from or skipped first; Initialize enables the button again.
    _SetCloseEnabled(false);
    OpenChestRow->Hide();
    _ShowCards();
    _RefreshAllIn();
    // Sent last, so listeners find the cards shown and the buttons already updated.
    ChestPurchased.Emit(_Session.Cost());
}

void NewRollDialog::_ShowCards() {
    ChestDialogParts::ShowCards(_Session, Cards, *CardRow, 10);
    // Cards from the third on lead right to the next shown card; the last leads nowhere.
    const int n = static_cast<int>(_Session.Cards().size());
    // Slot i is node Card(i+1), so its right neighbor is Card(i+2). With five cards, slot 2 leads
    // to "../Card4", slot 3 to "../Card5" and slot 4 nowhere; with three cards, slots 2 to 4 all
    // get an empty path.
    for (int i = 2; i < c_MaxCards; ++i)
        Cards[static_cast<std::size_t>(i)]->SetFocusNeighbor(Engine::SideRight, i + 1 < n ? fmt::format("../Card{}", i + 2) : std::string());
    Engine::CallDeferred([self = Engine::WeakRef<NewRollDialog>(this)] {
        if (NewRollDialog* d = self.Get()) d->FocusFirstAvailableCard();
    });
}

void NewRollDialog::FocusFirstAvailableCard() {
    // The deferred call from _ShowCards may arrive after the dialog closed or the chest was
    // finished, so both are checked again.
    if (_Open && _Session.ChestOpened()) ChestDialogParts::FocusFirstAvailableCard(_Session, Cards, *SkipButton);
}

void NewRollDialog::_OnCardSelected(int slot) { Pick(slot); }

void NewRollDialog::Pick(int slot) {
    // _AcceptInputs is false while the all-in dialog is up, which keeps clicks on the cards behind
    // it from taking one.
    if (!_Open || !_AcceptInputs) return;
    switch (_Session.Pick(slot)) {
    case ChestRollSession::PickResult::Ignored:
    case ChestRollSession::PickResult::BanishRefused: return;
    // A banish leaves the chest open. This undoes what ToggleBanishMode set up, namely the frame,
    // the title and the disabled skip button, and moves focus to a card that can still be taken.
    case ChestRollSession::PickResult::Banished: {
        ChestDialogParts::GreyBanishedCards(_Session, Cards);
        _RefreshBanishToggle();
        BanishFrame->Hide();
        SkipButton->SetDisabled(ChestRollSession::CarriageCount() == 0);
        FocusFirstAvailableCard();
        _RefreshPriceLabel();
        Title->SetText("DIALOG_ROLL_TITLE");
        return;
    }
    // Both results end the chest, so a carriage the train refused does not leave the cards open
    // for another pick.
    case ChestRollSession::PickResult::Taken:
    case ChestRollSession::PickResult::RefusedByTrain: break;
    }
    for (RollResultButton* card : Cards) card->Clear();
    SkipGroup->Hide();
    BanishGroup->Hide();
    _AfterChest(ChestRollSession::AfterChest(), true);
}

void NewRollDialog::Skip(bool with_sound) {
    // The session's Skip comes last in the condition because it acts on the chest; a closed dialog
    // or banish mode stops the chain before it.
    if (!_Open || _Session.BanishMode() || !_Session.Skip(with_sound)) return;
    for (RollResultButton* card : Cards) card->Clear();
    ChestPurchaseCanceled.Emit();
    SkipGroup->Hide();
    BanishGroup->Hide();
    _AfterChest(ChestRollSession::AfterChest(), false);
}

void NewRollDialog::_AfterChest(ChestRollSession::Next next, bool focus_close) {
    if (next == ChestRollSession::Next::Close) {
        _Hide();
        return;
    }
    // The next round starts deferred, after the current click or key has been dealt with, and is
    // dropped if the dialog closed in between.
    Engine::CallDeferred([self = Engine::WeakRef<NewRollDialog>(this), focus_close] {
        NewRollDialog* d = self.Get();
        if (!d || !d->_Open) return;
        d->Initialize();
        // This has to follow Initialize: Roll took the close button's focus mode away, and
        // Initialize gives it back.
        if (focus_close) d->CloseButton->GrabFocus();
    });
}

void NewRollDialog::ToggleBanishMode() {
    if (!_Session.ToggleBanishMode()) {
        // The session refused the change, but the click has already flipped the button, so it is
        // set back to the real mode without a signal.
        BanishToggle->SetPressedNoSignal(_Session.BanishMode());
        return;
    }
    const bool on = _Session.BanishMode();
    BanishToggle->SetPressedNoSignal(on);
    _RefreshPriceLabel();
    BanishFrame->SetVisible(on);
    SkipButton->SetDisabled(on || ChestRollSession::CarriageCount() == 0);
    Title->SetText(on ? "UI_TITLE_BANISH" : "DIALOG_ROLL_TITLE");
}

void NewRollDialog::CloseDialog() {
    // The button's state is tested here too, since this method can be called without a click on
    // it.
    if (!_Open || !_Session.SafeToClose() || CloseButton->IsDisabled()) return;
    _Hide();
}

void NewRollDialog::_RollAtFrameEnd() {
    Engine::CallDeferred([self = Engine::WeakRef<NewRollDialog>(this)] {
        // Gold may have changed since the roll was queued, so the price is checked again when it
        // runs.
        if (NewRollDialog* d = self.Get(); d && ChestRollSession::CanAffordToOpenChest()) d->Roll();
    });
}

// ---- the all-in ----

void NewRollDialog::ShowAllIn(bool close_after) {
    if (!_Open || _AllIn.Get()) return;
    // Blocks Input and Pick until the all-in dialog reports back. Both the callback and the
    // failure branch below must set it again, or the dialog would stop reacting.
    _AcceptInputs = false;
    Engine::WeakRef<NewRollDialog> self(this);
    // The callback holds a weak reference because this dialog may be destroyed while the all-in is
    // open. AllInClosed goes out last, after the optional close.
    AllInDialog* allIn = AllInDialog::Show([self, close_after] {
        NewRollDialog* d = self.Get();
        if (!d) return;
        d->_AcceptInputs = true;
        if (close_after) {
            // Cards still on show go with the dialog: the chest stays paid and is counted
            // neither as opened nor as skipped.
            d->_Session.DropChest();
            for (RollResultButton* card : d->Cards) card->Clear();
            d->_Hide();
        }
        d->AllInClosed.Emit();
    });
    if (!allIn) {
        _AcceptInputs = true;
        return;
    }
    _AllIn = allIn;
    allIn->AllInStarted.Connect(this, [this] {
        // The session handles the start before this dialog's own listeners hear of it.
        ChestRollSession::OnAllInStarted();
        AllInStarted.Emit();
    });
}

// ---- keys ----

void NewRollDialog::Input(Engine::InputEvent& event) {
    if (!_Open || !_AcceptInputs || !IsVisible() || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    ChestRollSession::KeyAction action;
    bool shift = false;
    // Events that match no chest action stay unhandled and pass on to others.
    if (!ChestRollSession::MatchKeyAction(event, action, shift)) return;
    const ChestRollSession::KeyPlan plan = _Session.PlanKey(action, shift);
    // A matching key is consumed before its plan runs, whatever the plan turns out to be.
    event.SetHandled();
    ChestDialogParts::RunKeyPlan(*this, plan, [this] { _RollAtFrameEnd(); }, [this] { _Hide(); });
}

// ---- the headless chest ----

bool NewRollDialog::BuyOneChest(LargeNumber& cost) {
    // The purchase behind _Headless. Everything that can make it return false comes before the
    // payment, so a failed purchase costs neither gold nor a free roll.
    GameScene* scene = GameScene::Instance();
    InGameSideBarUI* bar = scene ? scene->side_bar : nullptr;
    Train* train = scene ? scene->GetTrain() : nullptr;
    if (!bar || !train) return false;
    const bool freeRoll = GameVars::FreeRolls.is_greater_than(LargeNumber::zero());
    cost = freeRoll ? LargeNumber() : GameVars::GoldRequiredToOpenChest;
    // Only a smaller amount fails: at a cost of 100, 99 gold is refused and 100 is enough. A free
    // roll or infinite money passes regardless.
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
    // By now the chest is paid and counted, so a train that takes no carriage gives only a warning
    // and the purchase still succeeds.
    if (!train->Add(std::move(carriage))) Logger().Warn("The train took no carriage from the chest");
    return true;
}

std::unique_ptr<TrainCarriage> NewRollDialog::_DefaultCarriage() {
    // Takes the first match in table order, so the result does not vary for the same progress. The
    // first pass wants a carriage that is unlocked, already seen and not merge-only; the second
    // drops the seen condition, which covers a player who has seen none yet.
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (Global::Meta().IsUnlocked(UnlockableType::Carriage, row.Key) && Global::Meta().IsCarriageSeen(row.Key) &&
            !TrainDb::IsCarriageMergeOnly(row.Key))
            return TrainDb::CreateCarriage(row.Key);
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (Global::Meta().IsUnlocked(UnlockableType::Carriage, row.Key) && !TrainDb::IsCarriageMergeOnly(row.Key))
            return TrainDb::CreateCarriage(row.Key);
    // With nothing unlocked to offer, BuyOneChest logs an error and charges nothing.
    return nullptr;
}
