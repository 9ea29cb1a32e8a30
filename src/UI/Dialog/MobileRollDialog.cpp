// The phone's chest dialog; see MobileRollDialog.h.
#include "UI/Dialog/MobileRollDialog.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/ControllerGlyphs.h"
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
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/AllInDialog.h"
#include "UI/Dialog/ChestDialogParts.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {
// Builds the chest dialog for phones and runs its two views over one ChestRollSession, which
// decides what a roll, pick, skip or banish does while the code here shows the outcome. Show
// attaches the dialog, raises Game::IsDialogOpen and sets the time scale to 1; _Hide puts both
// back. Roll changes from the menu view to the card view, and Pick or Skip ends the chest through
// _AfterChest, which either hides the dialog or calls Initialize again for the next one. The
// all-in opens as a separate dialog, and _AcceptInputs blocks keys and picks meanwhile. Work put
// off to the end of the frame holds a weak reference, because the dialog may be gone by then.
const Log& Logger() {
    static const Log log("MobileRollDialog");
    return log;
}

// The still outline for a chest that can be paid for; the glow replaces it as soon as it starts.
constexpr Engine::Color ChestReady = Engine::Color::FromRgb(0xf2a200);
// Used with a thickness of 0 to mean no outline.
constexpr Engine::Color Transparent{0.0f, 0.0f, 0.0f, 0.0f};

// The shared look of the dialog's text buttons. The button is returned so that a caller can change
// single properties, as the wider menu all-in does.
Engine::Button* AddButton(Engine::Node& parent, const char* name, const char* text) {
    auto* button = parent.AddNew<Engine::Button>(name, text);
    button->SetCustomMinimumSize({300, 96});
    button->AddThemeFontSizeOverride("font_size", 36);
    button->SetFocusMode(Engine::FocusMode::All);
    button->SetTouchHitMargin(20.0f);
    button->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    return button;
}

// Two views in one window, clear of the side bar: the menu view (the chest with its price and
// the "open_chest" key, then the all-in and Close) and the card view (the title, five cards,
// then skip, banish and the all-in with its cooldown). The banish frame lies around them.
std::unique_ptr<Engine::Node> BuildDialog() {
    auto dialog = std::make_unique<MobileRollDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // Pulls the right edge in by the side bar's width, so the window is centred in the space that
    // remains and sits half that width further left.
    center->SetOffset(Engine::SideRight, -InGameSideBarUI::Width);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    window->SetCustomMinimumSize({1410, 0});
    auto* views = window->AddNew<Engine::VBoxContainer>("Views");

    auto* menu = views->AddNew<Engine::VBoxContainer>("MenuView");
    menu->SetAlignment(Engine::BoxAlignment::Center);
    menu->AddThemeConstantOverride("separation", 24);
    // A minimum height for the menu view, so the window does not shrink to the chest and buttons
    // alone.
    menu->SetCustomMinimumSize({0, 700});
    auto* chestRow = menu->AddNew<Engine::HBoxContainer>("ChestRow");
    chestRow->SetAlignment(Engine::BoxAlignment::Center);
    auto* chest = chestRow->AddNew<Engine::Button>("ChestButton", "");
    chest->SetCustomMinimumSize({640, 420});
    chest->SetFocusMode(Engine::FocusMode::All);
    auto* chestColumn = chest->AddNew<Engine::VBoxContainer>("Column");
    chestColumn->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    chestColumn->SetAlignment(Engine::BoxAlignment::Center);
    // The column covers the whole chest button, so it and the items in it ignore the mouse;
    // otherwise they would take the press meant for the button.
    chestColumn->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* picture = chestColumn->AddNew<Engine::TextureRect>("ChestPicture");
    picture->SetCustomMinimumSize({0, 260});
    // Lets the picture be scaled to the space it is given instead of forcing the texture's own
    // size on the row.
    picture->SetIgnoreTextureSize(true);
    picture->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    picture->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* priceRow = chestColumn->AddNew<Engine::HBoxContainer>("PriceRow");
    priceRow->SetAlignment(Engine::BoxAlignment::Center);
    priceRow->AddThemeConstantOverride("separation", 16);
    priceRow->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* price = priceRow->AddNew<Engine::RichTextLabel>("PriceLabel");
    price->SetFitContent(true);
    price->SetCustomMinimumSize({300, 0});
    price->AddThemeFontSizeOverride("normal_font_size", 48);
    price->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* glyph = priceRow->AddNew<HotkeyGlyph>("OpenChestGlyph", "open_chest", 48.0f);
    glyph->SetVSizeFlags(Engine::SizeShrinkCenter);
    auto* menuButtons = menu->AddNew<Engine::HBoxContainer>("MenuButtons");
    menuButtons->SetAlignment(Engine::BoxAlignment::Center);
    menuButtons->AddThemeConstantOverride("separation", 40);
    // Wider than the other buttons, because _RefreshAllIn adds the cooldown in brackets to this
    // button's text.
    AddButton(*menuButtons, "MenuAllInButton", "FEATURE_NAME_ALL_IN")->SetCustomMinimumSize({420, 96});
    AddButton(*menuButtons, "CloseButton", "UI_BUTTON_CLOSE");

    auto* cardView = views->AddNew<Engine::VBoxContainer>("CardView");
    cardView->AddThemeConstantOverride("separation", 12);
    auto* title = cardView->AddNew<Engine::Label>("Title", "DIALOG_ROLL_TITLE");
    title->SetFontSize(44);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    ChestDialogParts::AddCardRow(*cardView);
    auto* bottom = cardView->AddNew<Engine::HBoxContainer>("BottomRow");
    bottom->SetAlignment(Engine::BoxAlignment::Center);
    bottom->AddThemeConstantOverride("separation", 40);
    auto* skipGroup = bottom->AddNew<Engine::VBoxContainer>("SkipGroup");
    AddButton(*skipGroup, "SkipButton", "UI_BUTTON_SKIP");
    ChestDialogParts::AddSkipCaption(*skipGroup, 360);
    auto* banish = AddButton(*bottom, "BanishToggle", "UI_BUTTON_BANISH");
    // As a toggle the button changes its own pressed state on a press, so ToggleBanishMode has to
    // set it back when the session refuses.
    banish->SetToggleMode(true);
    banish->SetVSizeFlags(Engine::SizeShrinkBegin);
    auto* allInGroup = bottom->AddNew<Engine::VBoxContainer>("AllInGroup");
    AddButton(*allInGroup, "AllInButton", "FEATURE_NAME_ALL_IN");
    auto* cooldown = allInGroup->AddNew<Engine::Label>("AllInCooldown", "");
    cooldown->SetFontSize(22);
    cooldown->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    // Starts hidden; pointing at or focusing the all-in button brings it up while that button is
    // disabled.
    cooldown->Hide();

    // Added to the dialog itself, after the window, so it is drawn over it; _BindLayout looks it
    // up without the window's path.
    ChestDialogParts::AddBanishFrame(*dialog);
    return dialog;
}
// Show asks the resources for this path and gets the tree built above. The node names there are
// the paths used in _BindLayout, so the two must change together.
CLATTERMOOR_REGISTER_LAYOUT(MobileRollDialog::LayoutPath, BuildDialog);

Engine::TexturePtr Picture(const char* path) { return Global::Resources().GetAs<Engine::Texture>(path); }
bool InTouchMode() { return Engine::ControllerGlyphs::Get().IsTouchMode(); }

} // namespace

// Covers the whole screen but ignores the mouse itself, leaving presses to its children. It keeps
// processing while the tree is paused.
MobileRollDialog::MobileRollDialog() : Engine::Control("MobileRollDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
    SetProcessInput(true);
    SetProcessMode(Engine::ProcessMode::Always);
}

// The glow tweens call back into this object, so they are ended before it goes.
MobileRollDialog::~MobileRollDialog() { _StopGlow(); }

// Returns null when there is no parent, no layout or a missing element, and nothing global has
// been changed by then. With no parent given, the game's main canvas is used. The returned pointer
// belongs to the tree, not to the caller.
MobileRollDialog* MobileRollDialog::Show(std::function<void()> on_closed, bool auto_roll, Engine::Node* parent) {
    if (!parent)
        if (Game* game = Game::Instance()) parent = game->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<MobileRollDialog> dialog = layout ? layout->InstantiateAs<MobileRollDialog>() : nullptr;
    if (!parent || !dialog || !dialog->_BindLayout()) {
        Logger().Error("Show: no dialog or nowhere to attach it");
        return nullptr;
    }
    // The raw pointer is taken before AddChild receives the ownership, since dialog is empty after
    // the move.
    MobileRollDialog* shown = dialog.get();
    shown->_OnClosed = std::move(on_closed);
    shown->_WasDialogOpen = Game::IsDialogOpen;
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) {
        // Saved before it is overwritten, so a game running at, say, double speed returns to that
        // speed in _Hide.
        shown->_SavedTimeScale = tree->GetTimeScale();
        tree->SetTimeScale(1.0);
    }
    Game::IsDialogOpen = true;
    shown->_Open = true;
    parent->AddChild(std::move(dialog));
    // With a carriage maker set, the dialog is not played by hand: the result is settled at the
    // end of the frame. The delay lets the caller connect to the signals of the returned dialog
    // first.
    if (NewRollDialog::MakeCarriage) {
        Engine::CallDeferred([self = Engine::WeakRef<MobileRollDialog>(shown), auto_roll] {
            if (MobileRollDialog* d = self.Get()) d->_HeadlessRoll(auto_roll);
        });
        return shown;
    }
    shown->Initialize();
    // The roll waits for the end of the frame, so the caller has the dialog before ChestPurchased
    // is emitted.
    if (auto_roll) shown->_RollAtFrameEnd();
    return shown;
}

// Settles the chest without cards: it reports a purchase with its cost when auto_roll is set and
// the buying succeeds, and a cancellation otherwise. The dialog closes in either case.
void MobileRollDialog::_HeadlessRoll(bool auto_roll) {
    LargeNumber cost;
    if (auto_roll && NewRollDialog::BuyOneChest(cost))
        ChestPurchased.Emit(cost);
    else
        ChestPurchaseCanceled.Emit();
    _Hide();
}

// The one way out, running once per dialog thanks to _Open. Handlers of Closed run before the
// dialog flag and time scale are put back, and the on_closed callback runs after both.
void MobileRollDialog::_Hide() {
    if (!_Open) return;
    _Open = false;
    Hide();
    _StopGlow();
    Closed.Emit();
    Game::IsDialogOpen = _WasDialogOpen;
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) tree->SetTimeScale(_SavedTimeScale);
    // Taken out of the member before the call, so the callback runs from a local copy and cannot
    // be run again through the dialog.
    std::function<void()> closed = std::move(_OnClosed);
    _OnClosed = nullptr;
    QueueFree();
    if (closed) closed();
}

// Finds the elements, refuses the layout when a required one is missing, and only then connects
// the signals. It must succeed before any other method runs, as most of them use the pointers
// without a test.
bool MobileRollDialog::_BindLayout() {
    const std::string win = "Center/Window/Views/";
    MenuView = GetNode<Engine::Control>(win + "MenuView");
    CardView = GetNode<Engine::Control>(win + "CardView");
    ChestButton = GetNode<Engine::Button>(win + "MenuView/ChestRow/ChestButton");
    ChestPicture = GetNode<Engine::TextureRect>(win + "MenuView/ChestRow/ChestButton/Column/ChestPicture");
    PriceLabel = GetNode<Engine::RichTextLabel>(win + "MenuView/ChestRow/ChestButton/Column/PriceRow/PriceLabel");
    OpenChestGlyph = GetNode<HotkeyGlyph>(win + "MenuView/ChestRow/ChestButton/Column/PriceRow/OpenChestGlyph");
    CloseButton = GetNode<Engine::Button>(win + "MenuView/MenuButtons/CloseButton");
    MenuAllInButton = GetNode<Engine::Button>(win + "MenuView/MenuButtons/MenuAllInButton");
    Title = GetNode<Engine::Label>(win + "CardView/Title");
    CardRow = GetNode<Engine::HBoxContainer>(win + "CardView/Cards");
    // The slots count from 0 while the node names count from 1, so slot 0 is Card1.
    for (int i = 0; i < c_MaxCards; ++i)
        Cards[static_cast<std::size_t>(i)] = GetNode<RollResultButton>(win + fmt::format("CardView/Cards/Card{}", i + 1));
    SkipButton = GetNode<Engine::Button>(win + "CardView/BottomRow/SkipGroup/SkipButton");
    SkipCaption = GetNode<Engine::RichTextLabel>(win + "CardView/BottomRow/SkipGroup/SkipCaption");
    BanishToggle = GetNode<Engine::Button>(win + "CardView/BottomRow/BanishToggle");
    AllInButton = GetNode<Engine::Button>(win + "CardView/BottomRow/AllInGroup/AllInButton");
    AllInCooldown = GetNode<Engine::Label>(win + "CardView/BottomRow/AllInGroup/AllInCooldown");
    BanishFrame = GetNode<Engine::Panel>("BanishFrame");
    // OpenChestGlyph is left out of this list: the dialog works without it, and its uses test for
    // null.
    for (const Engine::Node* node : std::initializer_list<const Engine::Node*>{MenuView, CardView, ChestButton, ChestPicture, PriceLabel,
                                                                              CloseButton, MenuAllInButton, Title, CardRow, SkipButton,
                                                                              SkipCaption, BanishToggle, AllInButton, AllInCooldown, BanishFrame})
        if (!node) {
            Logger().Error("The dialog's layout lacks an element");
            return false;
        }
    for (const RollResultButton* card : Cards)
        if (!card) return false;
    // The picture and _Outline share this material, so changing its parameters through _Outline
    // changes the chest's outline.
    _Outline = Engine::Material::Create(Engine::Material::OutlinePath);
    ChestPicture->SetMaterial(_Outline);
    ChestButton->Pressed.Connect(this, &MobileRollDialog::Roll);
    CloseButton->Pressed.Connect(this, &MobileRollDialog::CloseDialog);
    SkipButton->Pressed.Connect(this, [this] { Skip(true); });
    BanishToggle->Pressed.Connect(this, &MobileRollDialog::ToggleBanishMode);
    AllInButton->Pressed.Connect(this, [this] { ShowAllIn(true); });
    MenuAllInButton->Pressed.Connect(this, [this] { ShowAllIn(true); });
    // The cooldown text appears under the pointer or focus, and only while the all-in is disabled;
    // a ready all-in has nothing to wait for.
    const auto showCooldown = [this](bool shown) { AllInCooldown->SetVisible(shown && AllInButton->IsDisabled()); };
    AllInButton->MouseEntered.Connect(this, [showCooldown] { showCooldown(true); });
    AllInButton->MouseExited.Connect(this, [showCooldown] { showCooldown(false); });
    AllInButton->FocusEntered.Connect(this, [showCooldown] { showCooldown(true); });
    AllInButton->FocusExited.Connect(this, [showCooldown] { showCooldown(false); });
    // The slot is captured by value, so each card reports its own number to Pick, which needs the
    // slot and not the carriage details.
    for (int i = 0; i < c_MaxCards; ++i)
        Cards[static_cast<std::size_t>(i)]->Selected.Connect(this, [this, i](const CarriageDetails&) { Pick(i); });
    return true;
}

// ---- between chests ----

void MobileRollDialog::Initialize() {
    _RefreshAllIn();
    _RefreshPriceLabel();
    _SetCloseEnabled(true);
    // With no carriages yet, skipping is barred, so the player must take a card. Roll applies the
    // same rule.
    SkipButton->SetDisabled(ChestRollSession::CarriageCount() == 0);
    BanishToggle->SetDisabled(GameVars::Banishes <= 0);
    BanishToggle->SetPressedNoSignal(false);
    const bool affordable = ChestRollSession::CanAffordToOpenChest();
    ChestButton->SetDefaultCursorShape(affordable ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    MenuView->Show();
    CardView->Hide();
    // Gives the still outline, or none when the gold does not suffice.
    _SetOutline(affordable ? ChestReady : Transparent, affordable ? 3.0f : 0.0f);
    // A running glow takes over the outline.
    _RefreshChestPicture();
}

// Matches the picture, the key glyph and the glow to whether the chest can be paid for. Calling it
// again is harmless to a running glow, which continues without starting over.
void MobileRollDialog::_RefreshChestPicture() {
    const bool affordable = ChestRollSession::CanAffordToOpenChest();
    ChestPicture->SetTexture(Picture(affordable ? InGameSideBarUI::ChestAjarTexture : InGameSideBarUI::ChestClosedTexture));
    if (!affordable) {
        if (OpenChestGlyph) OpenChestGlyph->Hide();
        _StopGlow();
        _SetOutline(Transparent, 0.0f);
        return;
    }
    // A touch player has no key to press, so the glyph is shown for keys and controllers only.
    if (OpenChestGlyph) OpenChestGlyph->SetVisible(!InTouchMode());
    if (IsChestGlowing()) return;
    // Reached when at least one of the two tweens is not running; the other is ended too, so both
    // start together.
    _StopGlow();
    // The glow loops in real time, whatever the game speed.
    _SetOutline(c_GlowStart, c_GlowStartThickness);
    _GlowColorTween = CreateTween();
    _GlowColorTween->SetLoops().SetIgnoreTimeScale();
    const auto setColor = [this](const Engine::Variant& v) {
        // The colour tween passes on the current thickness, and the thickness tween below passes
        // on the current colour, so neither overwrites the other's half of the outline.
        _SetOutline(std::holds_alternative<Engine::Color>(v) ? std::get<Engine::Color>(v) : c_GlowStart, GetChestOutlineThickness());
    };
    _GlowColorTween->TweenMethod(setColor, Engine::Variant(c_GlowStart), Engine::Variant(c_GlowEnd), c_ChestGlowTweenLoopTimeSeconds);
    // The way back ends on the starting colour, so the loop repeats without a jump. A full round
    // takes twice c_ChestGlowTweenLoopTimeSeconds.
    _GlowColorTween->TweenMethod(setColor, Engine::Variant(c_GlowEnd), Engine::Variant(c_GlowStart), c_ChestGlowTweenLoopTimeSeconds);
    _GlowThicknessTween = CreateTween();
    _GlowThicknessTween->SetLoops().SetIgnoreTimeScale();
    const auto setThickness = [this](const Engine::Variant& v) {
        _SetOutline(GetChestOutlineColor(), static_cast<float>(Engine::VariantToDouble(v, c_GlowStartThickness)));
    };
    // Uses the same times as the colour, so the outline is at its end colour and end thickness
    // together.
    _GlowThicknessTween->TweenMethod(setThickness, Engine::Variant(double(c_GlowStartThickness)), Engine::Variant(double(c_GlowEndThickness)),
                                     c_ChestGlowTweenLoopTimeSeconds);
    _GlowThicknessTween->TweenMethod(setThickness, Engine::Variant(double(c_GlowEndThickness)), Engine::Variant(double(c_GlowStartThickness)),
                                     c_ChestGlowTweenLoopTimeSeconds);
}

// Both tweens must exist and be valid; one alone does not count as glowing.
bool MobileRollDialog::IsChestGlowing() const {
    return _GlowColorTween && _GlowColorTween->IsValid() && _GlowThicknessTween && _GlowThicknessTween->IsValid();
}

// Kills the tweens before dropping the pointers, so no further step reaches the outline. It can be
// called when no glow is running.
void MobileRollDialog::_StopGlow() {
    if (_GlowColorTween) _GlowColorTween->Kill();
    if (_GlowThicknessTween) _GlowThicknessTween->Kill();
    _GlowColorTween.reset();
    _GlowThicknessTween.reset();
}

void MobileRollDialog::_SetOutline(Engine::Color color, float thickness) {
    if (!_Outline) return;
    _Outline->SetShaderParameter("line_color", color);
    _Outline->SetShaderParameter("line_thickness", thickness);
    // Asks for a new drawing of the picture, so that the changed outline shows.
    if (ChestPicture) ChestPicture->QueueRedraw();
}

// Reads back from the material, which is the one place where the current colour and thickness are
// kept.
Engine::Color MobileRollDialog::GetChestOutlineColor() const { return _Outline ? _Outline->GetColor("line_color", Transparent) : Transparent; }
float MobileRollDialog::GetChestOutlineThickness() const { return _Outline ? _Outline->GetFloat("line_thickness", 0.0f) : 0.0f; }

void MobileRollDialog::_SetCloseEnabled(bool enabled) {
    // Hidden, not made transparent, while it cannot close.
    CloseButton->SetDisabled(!enabled);
    CloseButton->SetVisible(enabled);
    // Without focus mode None the keys or controller could still land on the button while it is
    // out of use.
    CloseButton->SetFocusMode(enabled ? Engine::FocusMode::All : Engine::FocusMode::None);
}

void MobileRollDialog::_RefreshPriceLabel() {
    // Banish mode replaces the price by its own label; ToggleBanishMode and Pick call this again
    // when the mode may have changed.
    if (_Session.BanishMode()) {
        PriceLabel->SetText(Engine::Tr("UI_LABEL_BANISH"));
        return;
    }
    const bool affordable = ChestRollSession::CanAffordToOpenChest();
    PriceLabel->SetText(fmt::format("[img width=64 height=64]{}[/img] {}", InGameSideBarUI::CoinTexture,
                                    FastNumberFormat::format_large_number(ChestRollSession::GoldRequired())));
    PriceLabel->SetThemeTypeVariation(affordable ? "" : "RichTextLabelDisabled");
}

void MobileRollDialog::_RefreshBanishToggle() { ChestDialogParts::RefreshBanishToggle(_Session, *BanishToggle); }

// Brings both all-in buttons to one of three states: locked, cooling down or ready. While cooling
// down the menu button carries the time in its text, and the card view's button uses the separate
// label.
void MobileRollDialog::_RefreshAllIn() {
    if (!ChestRollSession::IsAllInUnlocked()) {
        // Invisible, so it must not open the all-in either.
        ChestDialogParts::SetOpaque(AllInButton, false);
        AllInButton->SetFocusMode(Engine::FocusMode::None);
        AllInButton->SetDisabled(true);
        MenuAllInButton->Hide();
        MenuAllInButton->SetFocusMode(Engine::FocusMode::None);
        return;
    }
    ChestDialogParts::SetOpaque(AllInButton, true);
    MenuAllInButton->Show();
    const bool ready = ChestRollSession::IsAllInReady();
    for (Engine::Button* button : {AllInButton, MenuAllInButton}) {
        button->SetDisabled(!ready);
        button->SetFocusMode(ready ? Engine::FocusMode::All : Engine::FocusMode::None);
    }
    AllInButton->SetDefaultCursorShape(ready ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    // Hidden on each refresh, so a label shown by an earlier pointer or focus does not stay after
    // the all-in becomes ready.
    AllInCooldown->Hide();
    if (ready) {
        // Needed to remove the cooldown that an earlier refresh may have put into the text.
        MenuAllInButton->SetText(Engine::Tr("FEATURE_NAME_ALL_IN"));
        return;
    }
    const std::string cooldown = ChestDialogParts::AllInCooldownText();
    AllInCooldown->SetText(cooldown);
    MenuAllInButton->SetText(fmt::format("{} ({})", Engine::Tr("FEATURE_NAME_ALL_IN"), cooldown));
}

// ---- a chest ----

void MobileRollDialog::Roll() {
    // The session makes the purchase. When it refuses, nothing has been changed and the menu view
    // stays as it is.
    if (!_Open || !_Session.Roll()) return;
    MenuView->Hide();
    CardView->Show();
    const int carriages = ChestRollSession::CarriageCount();
    ChestDialogParts::SetOpaque(SkipButton, carriages > 0);
    // Disabled as well as invisible on the first carriage, so a press on the empty spot does not
    // skip.
    SkipButton->SetDisabled(carriages == 0);
    const bool banishes = GameVars::Banishes > 0;
    ChestDialogParts::SetOpaque(BanishToggle, banishes);
    _RefreshBanishToggle();
    SkipCaption->SetText(Engine::Tr(ChestRollSession::SkipCaptionKey(_Session.FreeRoll(), GameScene::GetDifficulty())));
    ChestDialogParts::SetOpaque(SkipCaption, carriages > 0);
    PriceLabel->SetText(Engine::Tr("DIALOG_ROLL_PICK"));
    if (OpenChestGlyph) OpenChestGlyph->Hide();
    // An opened chest must be settled by a card, a skip or the all-in, so Close is out of use
    // until Initialize brings it back.
    _SetCloseEnabled(false);
    _ShowCards();
    _RefreshAllIn();
    // Emitted last, so listeners find the cards already on show.
    ChestPurchased.Emit(_Session.Cost());
}

void MobileRollDialog::_ShowCards() {
    ChestDialogParts::ShowCards(_Session, Cards, *CardRow, 7);
    // The focus is set at the end of the frame, after the cards have been put in place, and the
    // weak reference covers a dialog closed before then.
    Engine::CallDeferred([self = Engine::WeakRef<MobileRollDialog>(this)] {
        if (MobileRollDialog* d = self.Get()) d->FocusFirstAvailableCard();
    });
}

// Does nothing in touch mode, or when the chest was settled or the dialog closed before the
// deferred call arrived. The skip button is handed over along with the cards.
void MobileRollDialog::FocusFirstAvailableCard() {
    if (_Open && _Session.ChestOpened() && !InTouchMode()) ChestDialogParts::FocusFirstAvailableCard(_Session, Cards, *SkipButton);
}

// Gives the chosen slot to the session and follows its answer. A refused or ignored pick changes
// nothing, a banish keeps the chest open for another choice, and a card taken or refused by the
// train ends it.
void MobileRollDialog::Pick(int slot) {
    if (!_Open || !_AcceptInputs) return;
    switch (_Session.Pick(slot)) {
    case ChestRollSession::PickResult::Ignored:
    case ChestRollSession::PickResult::BanishRefused: return;
    case ChestRollSession::PickResult::Banished: {
        // The card row stays, with the banished cards greyed, and the controls go back from banish
        // mode to normal picking.
        ChestDialogParts::GreyBanishedCards(_Session, Cards);
        _RefreshBanishToggle();
        BanishFrame->Hide();
        SkipButton->SetDisabled(ChestRollSession::CarriageCount() == 0);
        FocusFirstAvailableCard();
        _RefreshPriceLabel();
        Title->SetText("DIALOG_ROLL_TITLE");
        return;
    }
    case ChestRollSession::PickResult::Taken:
    case ChestRollSession::PickResult::RefusedByTrain: break;
    }
    // The cards are cleared at once, while the change back to the menu view follows at the end of
    // the frame.
    for (RollResultButton* card : Cards) card->Clear();
    ChestDialogParts::SetOpaque(SkipButton, false);
    ChestDialogParts::SetOpaque(SkipCaption, false);
    ChestDialogParts::SetOpaque(BanishToggle, false);
    // With keys or a controller the Close button gets the focus next; a touch player needs none.
    _AfterChest(!InTouchMode());
}

// Has no effect in banish mode, so a chest cannot be skipped while a card to banish is being
// chosen. It ends the chest like a pick, but reports ChestPurchaseCanceled.
void MobileRollDialog::Skip(bool with_sound) {
    if (!_Open || _Session.BanishMode() || !_Session.Skip(with_sound)) return;
    for (RollResultButton* card : Cards) card->Clear();
    ChestPurchaseCanceled.Emit();
    ChestDialogParts::SetOpaque(SkipButton, false);
    ChestDialogParts::SetOpaque(SkipCaption, false);
    ChestDialogParts::SetOpaque(BanishToggle, false);
    // Unlike after a pick, the focus is not moved to Close.
    _AfterChest(false);
}

// Asks the session whether another chest may follow. If not, the dialog hides at once; otherwise
// the menu view is set up at the end of the frame, provided the dialog is still open.
void MobileRollDialog::_AfterChest(bool focus_close) {
    if (ChestRollSession::AfterChest() == ChestRollSession::Next::Close) {
        _Hide();
        return;
    }
    Engine::CallDeferred([self = Engine::WeakRef<MobileRollDialog>(this), focus_close] {
        MobileRollDialog* d = self.Get();
        if (!d || !d->_Open) return;
        d->Initialize();
        // Comes after Initialize, because the button cannot take the focus before _SetCloseEnabled
        // has turned it on again.
        if (focus_close) d->CloseButton->GrabFocus();
    });
}

void MobileRollDialog::ToggleBanishMode() {
    if (!_Session.ToggleBanishMode()) {
        // The press has already flipped the toggle, so it is set back to the session's real mode,
        // without a signal.
        BanishToggle->SetPressedNoSignal(_Session.BanishMode());
        return;
    }
    const bool on = _Session.BanishMode();
    BanishToggle->SetPressedNoSignal(on);
    _RefreshPriceLabel();
    BanishFrame->SetVisible(on);
    // Skipping stays barred during banishing, and leaving the mode frees it only if the train has
    // a carriage.
    SkipButton->SetDisabled(on || ChestRollSession::CarriageCount() == 0);
    Title->SetText(on ? "UI_TITLE_BANISH" : "DIALOG_ROLL_TITLE");
}

void MobileRollDialog::CloseDialog() {
    // The disabled test also stops calls that do not come from a press on the button.
    if (!_Open || !_Session.SafeToClose() || CloseButton->IsDisabled()) return;
    // The press that closes the dialog goes no further.
    CloseButton->AcceptEvent();
    _Hide();
}

// Puts the roll off to the end of the frame and checks the gold there, since it may have changed
// by then. Show uses it for auto_roll and Input for key plans.
void MobileRollDialog::_RollAtFrameEnd() {
    Engine::CallDeferred([self = Engine::WeakRef<MobileRollDialog>(this)] {
        if (MobileRollDialog* d = self.Get(); d && ChestRollSession::CanAffordToOpenChest()) d->Roll();
    });
}

// ---- the all-in ----

void MobileRollDialog::ShowAllIn(bool close_after) {
    if (!_Open || _AllIn.Get()) return;
    // Blocks keys and picks before the other dialog appears. Both the closing callback and the
    // failure path below set it back; without that the dialog would stay deaf.
    _AcceptInputs = false;
    Engine::WeakRef<MobileRollDialog> self(this);
    Engine::Node* layer = nullptr;
    if (Game* game = Game::Instance()) layer = game->MainCanvas;
    AllInDialog* allIn = AllInDialog::Show(
        [self, close_after] {
            // The all-in may outlast this dialog, so the callback holds a weak reference and gives
            // up when the dialog is gone.
            MobileRollDialog* d = self.Get();
            if (!d) return;
            d->_AcceptInputs = true;
            if (close_after) {
                // Cards still on show go with the dialog: the chest stays paid and is counted
                // neither as opened nor as skipped.
                d->_Session.DropChest();
                for (RollResultButton* card : d->Cards) card->Clear();
            }
            // The dialog is freed at the end of the frame, after this signal.
            if (close_after) d->_Hide();
            d->AllInClosed.Emit();
        },
        layer);
    if (!allIn) {
        _AcceptInputs = true;
        return;
    }
    _AllIn = allIn;
    // Tells the session first and then passes the signal on, so listeners of this dialog find the
    // session already informed.
    allIn->AllInStarted.Connect(this, [this] {
        ChestRollSession::OnAllInStarted();
        AllInStarted.Emit();
    });
}

// ---- keys ----

void MobileRollDialog::Input(Engine::InputEvent& event) {
    if (!_Open || !_AcceptInputs || !IsVisible() || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    ChestRollSession::KeyAction action;
    bool shift = false;
    // action has no value until a match is found, so it must not be read when this returns false.
    if (!ChestRollSession::MatchKeyAction(event, action, shift)) return;
    const ChestRollSession::KeyPlan plan = _Session.PlanKey(action, shift);
    // Marked handled before the plan runs, because the plan may hide the dialog, and the key must
    // not go on to the game behind it.
    event.SetHandled();
    ChestDialogParts::RunKeyPlan(*this, plan, [this] { _RollAtFrameEnd(); }, [this] { _Hide(); });
}
