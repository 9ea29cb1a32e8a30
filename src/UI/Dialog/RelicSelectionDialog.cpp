// The relic choice window; see RelicSelectionDialog.h.
#include "UI/Dialog/RelicSelectionDialog.h"

#include <algorithm>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include <fmt/format.h>
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicManager.h"
#include "Global/SeenFile.h"
#include "Global/Sounds.h"
#include "Global/UISFXPlayer.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/DragScroller.h"
#include "UI/Components/RelicSelectorButton.h"
#include "UI/Components/TouchHitArea.h"
#include "UI/Dialog/SelectCarriageDialog.h"

namespace {
// Prefix for the lookups in BindLayout. It has to match the nesting built below, and the closing
// slash is needed because names are appended directly.
const std::string Column = "SlidingPanel/Center/Window/Column/";


// The title, the row of five options, the description, the auto-open box and the row of
// Skip (with its compensation), Reroll and Select, on a panel that slides in from above.
std::unique_ptr<Engine::Node> BuildRelicSelectionDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto dialog = std::make_unique<RelicSelectionDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The panel is a sibling of the dimmed background, not its child, so the slide moves the
    // window while the dimming stays in place. The panel and the centring container ignore the
    // mouse, so the empty space around the window does not catch clicks.
    auto* panel = dialog->AddNew<Engine::Control>("SlidingPanel");
    panel->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    panel->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* center = panel->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    auto* column = window->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", phone ? 12 : 16);
    auto* title = column->AddNew<Engine::Label>("Title", "UI_CHOOSE_A_RELIC");
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetFontSize(phone ? 44 : 36);
    auto* row = column->AddNew<Engine::HBoxContainer>("Relics");
    row->SetAlignment(Engine::BoxAlignment::Center);
    row->AddThemeConstantOverride("separation", phone ? 10 : 14);
    // The names count from 1 (Relic1, Relic2 and so on), while RelicButtons counts from 0;
    // BindLayout adds the 1 when it looks them up.
    for (int i = 1; i <= RelicSelectionDialog::MaxNumberOfOptions; ++i)
        row->AddChild(std::make_unique<RelicSelectorButton>("Relic" + std::to_string(i), phone));
    // The area has a fixed minimum size and the label grows with its text, so a long description
    // scrolls instead of stretching the window. With horizontal scrolling off, the text wraps at
    // the width of the area.
    auto* scroll = column->AddNew<Engine::ScrollContainer>("DescriptionScroll");
    scroll->SetCustomMinimumSize({phone ? 1060.0f : 1100.0f, phone ? 170.0f : 150.0f});
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    auto* description = scroll->AddNew<Engine::RichTextLabel>("Description");
    description->SetAutowrap(true);
    description->SetFitContent(true);
    description->SetHSizeFlags(Engine::SizeExpandFill);
    description->AddThemeFontSizeOverride("normal_font_size", phone ? 34 : 26);
    description->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* autoOpen = column->AddNew<Engine::CheckBox>("AutoOpen", "UI_AUTO_OPEN_RELIC_CHESTS");
    autoOpen->AddThemeFontSizeOverride("font_size", phone ? 30 : 24);
    autoOpen->SetHSizeFlags(Engine::SizeShrinkCenter);
    auto* bar = column->AddNew<Engine::HBoxContainer>("Buttons");
    bar->SetAlignment(Engine::BoxAlignment::Center);
    bar->AddThemeConstantOverride("separation", 24);
    const Engine::Vector2 size = phone ? Engine::Vector2{300, 100} : Engine::Vector2{260, 80};
    // The node names are part of the contract with BindLayout, which also looks for a child
    // "HitArea" under each of the three buttons.
    for (auto [name, text] : {std::pair{"Skip", "UI_SKIP"}, std::pair{"Reroll", "UI_REROLL"}, std::pair{"Select", "UI_SELECT"}}) {
        auto* button = bar->AddNew<Engine::Button>(name, text);
        button->SetCustomMinimumSize(size);
        button->AddThemeFontSizeOverride("font_size", phone ? 38 : 28);
        button->SetFocusMode(Engine::FocusMode::All);
        TouchHitArea::AddTo(*button, phone ? 28.0f : 16.0f);
    }
    // The compensation sits at the bottom of the Skip button, under its word.
    auto* gain = bar->GetNode<Engine::Button>("Skip")->AddNew<Engine::Label>("Compensation");
    // The offsets count from the lower edge of the button: -24 to -2 makes a strip 22 high, and
    // -30 to -2 on a phone makes one 28 high.
    gain->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::BottomWide);
    gain->SetOffset(Engine::SideTop, phone ? -30.0f : -24.0f);
    gain->SetOffset(Engine::SideBottom, -2.0f);
    gain->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    gain->SetFontSize(phone ? 22 : 17);
    // Without this the label could take the pointer away from the Skip button beneath it.
    gain->SetMouseFilter(Engine::MouseFilter::Ignore);
    // FillOptions sets a text that is already translated and has its number filled in, so it must
    // not be looked up as a key again.
    gain->SetAutoTranslate(false);
    gain->Hide();
    auto* sound = dialog->AddNew<UISFXPlayer>("OpenSound");
    sound->SetStream(Global::Resources().GetAs<Engine::AudioStream>(RelicSelectionDialog::OpenSoundPath));
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(RelicSelectionDialog::RelicSelectionDialogSceneResourcePath, BuildRelicSelectionDialog);

Log& Logger() {
    static Log logger("RelicSelectionDialog");
    return logger;
}
bool InTouchMode() { return Engine::ControllerGlyphs::Get().IsTouchMode(); }
// False for releases and for event kinds other than these two, so letting go of a hit area does
// not run its action.
bool IsPress(const Engine::InputEvent& event) {
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return touch->Pressed;
    return false;
}
// Null counts as not usable. A control that is no button only has to be visible, since it has no
// disabled state to ask for.
bool Usable(const Engine::Control* control) {
    const auto* button = dynamic_cast<const Engine::BaseButton*>(control);
    return control && control->IsVisible() && (!button || !button->IsDisabled());
}
} // namespace

RelicSelectionDialog::RelicSelectionDialog() : Engine::Control("RelicSelectionDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
    SetProcessInput(true);
    // The match pauses the game while a chest is opened; the window goes on.
    SetProcessMode(Engine::ProcessMode::Always);
}

RelicSelectionDialog::~RelicSelectionDialog() {
    // The tween's functions capture `this`, so it must not run on after the window is gone.
    if (_SlideTween) _SlideTween->Kill();
}

// The default branch also serves RelicRarity::Any, which FillOptions passes for an empty offer:
// skipping one of those pays 3 rolls.
int RelicSelectionDialog::SkipFreeRollCompensation(RelicRarity rarity) {
    switch (rarity) {
    case RelicRarity::Uncommon: return 7;
    case RelicRarity::Rare: return 15;
    default: return 3;
    }
}

// A negative `rerolls` means the run's shared count in GameVars; zero or more gives this window a
// budget of its own. So 2 allows two rerolls here without touching the shared count, and 0 allows
// none. When null is returned, the callback has not been called.
RelicSelectionDialog* RelicSelectionDialog::Show(RelicRarity rarity, Callback callback, int rerolls) {
    // 1.
    auto layout = Global::Resources().GetAs<Engine::Layout>(RelicSelectionDialogSceneResourcePath);
    std::unique_ptr<RelicSelectionDialog> dialog = layout ? layout->InstantiateAs<RelicSelectionDialog>() : nullptr;
    Engine::Node* parent = Game::Instance() ? Game::Instance()->MainCanvas : nullptr;
    if (!dialog || !parent) {
        Logger().Error(dialog ? "Show: no interface layer to attach the window to" : "Show: the window's layout failed");
        return nullptr;
    }
    // These members must be set before AddChild, because SetUp reads the rarity and the rerolls as
    // soon as the window is ready in the tree.
    dialog->Rarity = rarity;
    dialog->CustomRerollCount = rerolls >= 0;
    dialog->Rerolls = rerolls >= 0 ? rerolls : static_cast<int>(GameVars::RelicRerolls);
    dialog->_Callback = std::move(callback);
    // 3. (before the set-up, which a window can only finish by closing after it.)
    dialog->_SavedDialogOpen = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    // 2.
    RelicSelectionDialog* raw = dialog.get();
    // The tree owns the window from here on. The raw pointer had to be taken earlier, since the
    // move empties the unique_ptr.
    parent->AddChild(std::move(dialog));
    return raw;
}

// Runs from both EnterTree and Ready, with SlidingPanel as the mark that the lookup is done. A
// missing node leaves its pointer null, which is why the other methods test the pointers before
// use.
void RelicSelectionDialog::BindLayout() {
    if (SlidingPanel) return;
    SlidingPanel = GetNode<Engine::Control>("SlidingPanel", true);
    for (int i = 0; i < MaxNumberOfOptions; ++i)
        RelicButtons[static_cast<std::size_t>(i)] = GetNode<RelicSelectorButton>(Column + "Relics/Relic" + std::to_string(i + 1), true);
    DescriptionScroll = GetNode<Engine::ScrollContainer>(Column + "DescriptionScroll", true);
    Description = GetNode<Engine::RichTextLabel>(Column + "DescriptionScroll/Description", true);
    AutoOpenCheckBox = GetNode<Engine::CheckBox>(Column + "AutoOpen", true);
    SkipButton = GetNode<Engine::Button>(Column + "Buttons/Skip", true);
    CompensationLabel = GetNode<Engine::Label>(Column + "Buttons/Skip/Compensation", true);
    RerollButton = GetNode<Engine::Button>(Column + "Buttons/Reroll", true);
    SelectButton = GetNode<Engine::Button>(Column + "Buttons/Select", true);
    SkipHitArea = GetNode<Engine::Control>(Column + "Buttons/Skip/HitArea", true);
    RerollHitArea = GetNode<Engine::Control>(Column + "Buttons/Reroll/HitArea", true);
    SelectHitArea = GetNode<Engine::Control>(Column + "Buttons/Select/HitArea", true);
    OpenSound = GetNode<UISFXPlayer>("OpenSound", true);
}

void RelicSelectionDialog::EnterTree() { BindLayout(); }

// Once the whole window stands in the tree, so that its buttons can take the focus.
void RelicSelectionDialog::Ready() {
    BindLayout();
    // A second set-up would connect the signals again, and one press would then act twice.
    if (!_SetUpDone) {
        _SetUpDone = true;
        SetUp();
    }
}

// The order matters: the signals are connected before FillOptions, because the focus that
// MoveFocus gives there has to reach _OnRelicFocused, which sets _Selected and the description.
// The slide starts last, when the content is in place.
void RelicSelectionDialog::SetUp() {
    _IsPhone = PlatformAPI::IsUsingPhone();
    // 1.
    if (SelectButton) SelectButton->SetVisible(_IsPhone);
    // 2.
    _DragScroller = std::make_unique<DragScroller>(true, false);
    if (DescriptionScroll) _DragScroller->SetScrollContainer(DescriptionScroll);
    // 3.
    bool chestWaiting = false;
    // The list holds references that can outlive their chests, so only an entry that still leads
    // to a chest counts as waiting.
    if (const GameScene* scene = GameScene::Instance())
        chestWaiting = std::any_of(scene->relic_chests.begin(), scene->relic_chests.end(),
                                   [](const auto& chest) { return chest.Get() != nullptr; });
    // The box takes the stored setting without a signal, so showing it does not write the setting
    // back. It appears when the setting is already on, when the run has lasted long enough or when
    // a chest is waiting; one of the three is enough.
    if (AutoOpenCheckBox) {
        AutoOpenCheckBox->SetToggleMode(true);
        AutoOpenCheckBox->SetPressedNoSignal(GameVars::AutoOpenRelicChests);
        AutoOpenCheckBox->SetVisible(GameVars::AutoOpenRelicChests ||
                                     GameVars::ElapsedTimeSeconds >= AutoOpenAvailableAfterSeconds || chestWaiting);
        AutoOpenCheckBox->Toggled.Connect(this, &RelicSelectionDialog::_OnAutoOpenToggled);
    }
    // 4.
    if (RerollButton) RerollButton->SetVisible(Rerolls > 0);
    RefreshRerollButton();
    // 5.
    for (RelicSelectorButton* button : RelicButtons) {
        if (!button) continue;
        button->FocusEntered.Connect(this, [this, button] { _OnRelicFocused(button); });
        button->MouseEntered.Connect(this, [this, button] { _OnRelicHovered(button); });
        button->Pressed.Connect(this, [this, button] { _OnRelicPressed(button); });
    }
    if (SkipButton) {
        SkipButton->Pressed.Connect(this, &RelicSelectionDialog::_OnSkipPressed);
        SkipButton->FocusEntered.Connect(this, [this] {
            if (!_MuteFocusSounds) Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
            RefreshCompensationLabel();
        });
        SkipButton->FocusExited.Connect(this, [this] { RefreshCompensationLabel(); });
        // Hover is kept in a flag of its own because the button can be hovered without having the
        // focus. The label goes away only when both have ended.
        SkipButton->MouseEntered.Connect(this, [this] {
            _SkipHovered = true;
            RefreshCompensationLabel();
        });
        SkipButton->MouseExited.Connect(this, [this] {
            _SkipHovered = false;
            RefreshCompensationLabel();
        });
    }
    if (RerollButton) {
        RerollButton->Pressed.Connect(this, &RelicSelectionDialog::_OnRerollPressed);
        RerollButton->FocusEntered.Connect(this, [] { Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption)); });
    }
    if (SelectButton) SelectButton->Pressed.Connect(this, &RelicSelectionDialog::_OnSelectPressed);
    // Each hit area is paired with the same method as its button, so a tap beside the button and a
    // press on it take one path.
    for (auto [area, action] : {std::pair{SkipHitArea, &RelicSelectionDialog::_OnSkipPressed},
                                std::pair{RerollHitArea, &RelicSelectionDialog::_OnRerollPressed},
                                std::pair{SelectHitArea, &RelicSelectionDialog::_OnSelectPressed}}) {
        if (!area) continue;
        // `area` and `action` are captured by value because the loop variables are gone when the
        // signal fires.
        area->GuiInputSignal.Connect(this, [this, area, action](Engine::InputEvent* event) { _OnHitArea(event, area, action); });
    }
    // 6.
    SetNumberOfRelicsOffered(static_cast<int>(GameVars::RelicsOffered));
    // 7.
    const bool touch = InTouchMode();
    for (Engine::Control* area : {SkipHitArea, RerollHitArea, SelectHitArea})
        if (area) area->SetVisible(touch);
    // 8.
    FillOptions();
    SlideIn();
}

// Shows the first buttons and hides the rest: with 3, Relic1 to Relic3 are visible. The clamp
// lifts a count below MinNumberOfOptions, so FillOptions hides the buttons of an empty offer
// itself.
void RelicSelectionDialog::SetNumberOfRelicsOffered(int number) {
    _NumberOfRelicsOffered = std::clamp(number, MinNumberOfOptions, MaxNumberOfOptions);
    for (int i = 0; i < MaxNumberOfOptions; ++i)
        if (RelicSelectorButton* button = RelicButtons[static_cast<std::size_t>(i)]) button->SetVisible(i < _NumberOfRelicsOffered);
}

// Serves both the first offer and each reroll. _BannedKeys carries the relics turned down earlier
// in this window, so that they are left out of the new draw.
void RelicSelectionDialog::FillOptions() {
    // 1.
    std::vector<RelicData> offer;
    if (RelicManager* relics = Global::Relics())
        offer = relics->GetRandomRelics(static_cast<int>(GameVars::RelicsOffered), Rarity, _BannedKeys);
    else Logger().Error("FillOptions: no relic bar in this world; the offer is empty");
    // GameVars::RelicsOffered is passed on unclamped and can ask for more than there are buttons:
    // of seven relics with five buttons, the last two are dropped.
    if (offer.size() > MaxNumberOfOptions) offer.resize(MaxNumberOfOptions);
    // 2. An empty offer shows no relic at all: only Skip is left to press.
    _EmptyOffer = offer.empty();
    // The row follows what was really drawn, so an offer shorter than requested leaves no blank
    // buttons between MinNumberOfOptions and the requested number.
    SetNumberOfRelicsOffered(static_cast<int>(offer.size()));
    if (_EmptyOffer) {
        Logger().Warn("FillOptions: no relic of rarity {} is left to offer", Relic::RarityToString(Rarity, false));
        for (RelicSelectorButton* button : RelicButtons)
            if (button) button->Hide();
        // _EmptyOffer also disables Reroll, whatever the count says.
        RefreshRerollButton();
    }
    // 3.
    for (std::size_t i = 0; i < RelicButtons.size(); ++i) {
        if (!RelicButtons[i]) continue;
        if (i < offer.size()) {
            RelicButtons[i]->SetStoredRelic(offer[i]);
            // A relic counts as seen once it is offered, whether or not the player takes it.
            Global::Seen().MarkRelicAsSeen(offer[i].Key);
        } else {
            // Clears what an earlier offer may have left, since Pick and RefreshDescription take
            // an empty record as no relic.
            RelicButtons[i]->SetStoredRelic(std::nullopt);
        }
    }
    // 4.
    _SkipCompensation = SkipFreeRollCompensation(_EmptyOffer ? RelicRarity::Any : offer.front().Rarity);
    // The amount follows the rarity of the first relic drawn, not the rarity requested: if that
    // relic is Rare, the label and the later payment both use 15. front() is reached only when the
    // offer is not empty.
    if (CompensationLabel) CompensationLabel->SetText(Engine::TrFormat("GAIN_ROLLS", {{"rolls", std::to_string(_SkipCompensation)}}));
    RefreshDescription();
    // 5.
    MoveFocus();
}

// Starts at the middle of the row, or just left of it for an even count, and walks left to the
// first usable button: 1 or 2 relics start at index 0, 3 or 4 at index 1, and 5 at index 2. With
// none usable, as in an empty offer, Skip gets the focus. In touch mode nothing is focused, so
// nothing is selected beforehand.
void RelicSelectionDialog::MoveFocus() {
    if (InTouchMode() || _Closed) return;
    const int n = _NumberOfRelicsOffered;
    const int start = n <= 2 ? 0 : n <= 4 ? 1 : 2;
    for (int i = start; i >= 0; --i) {
        RelicSelectorButton* button = RelicButtons[static_cast<std::size_t>(i)];
        if (Usable(button)) {
            button->GrabFocus();
            return;
        }
    }
    if (SkipButton) SkipButton->GrabFocus();
}

void RelicSelectionDialog::SlideIn() {
    if (!SlidingPanel) return;
    // Negative is upwards: for every whole unit of SlideStartScreens, a screen 1080 high starts
    // the panel 1080 higher. Top and bottom get the same offset, here and in the tween, so the
    // panel moves without changing its height.
    const float from = -SlideStartScreens * Game::ScreenRect().size.y;
    SlidingPanel->SetOffset(Engine::SideTop, from);
    SlidingPanel->SetOffset(Engine::SideBottom, from);
    _SlideTween = CreateTween();
    // Keeps the slide at its normal speed when the game's time is slowed or stopped.
    _SlideTween->SetIgnoreTimeScale(true);
    _SlideTween->TweenMethod(
        [this](const Engine::Variant& v) {
            if (!SlidingPanel) return;
            const auto offset = static_cast<float>(Engine::VariantToDouble(v));
            SlidingPanel->SetOffset(Engine::SideTop, offset);
            SlidingPanel->SetOffset(Engine::SideBottom, offset);
        },
        Engine::Variant(static_cast<double>(from)), Engine::Variant(0.0), SlideSeconds);
    // Runs after the slide has finished. The focus given during set-up came earlier, so it falls
    // before the point where focus sounds are released.
    _SlideTween->TweenCallback([this] {
        if (OpenSound) OpenSound->Play();
        _MuteFocusSounds = false;
    });
}

// Also called directly for a tap in touch mode, where the button is selected without receiving the
// focus.
void RelicSelectionDialog::_OnRelicFocused(RelicSelectorButton* button) {
    if (!_MuteFocusSounds) Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
    _Selected = button;
    RefreshDescription();
}

void RelicSelectionDialog::_OnRelicHovered(RelicSelectorButton* button) {
    // Hovering turns into focus, so mouse, keyboard and controller share one way of selecting.
    if (Usable(button) && !InTouchMode()) button->GrabFocus();
}

void RelicSelectionDialog::_OnRelicPressed(RelicSelectorButton* button) {
    if (!Usable(button) || _Closed) return;
    if (!InTouchMode()) {
        Pick(button);
        return;
    }
    // In touch mode a tap only selects; Select picks.
    if (_Selected != button) _OnRelicFocused(button);
}

void RelicSelectionDialog::RefreshDescription() {
    // A pointer to the optional covers two cases without a copy: null when nothing is selected,
    // and an empty optional when the selected button holds no relic. Both clear the text and
    // disable Select.
    const std::optional<RelicData>* record = _Selected ? &_Selected->GetStoredRelic() : nullptr;
    if (!record || !record->has_value()) {
        if (Description) Description->SetText({});
        if (SelectButton) SelectButton->SetDisabled(true);
        return;
    }
    const RelicData& relic = **record;
    const RelicManager* relics = Global::Relics();
    // The number already owned shapes the text; without a relic manager it counts as 0, so the
    // relic is described as not yet owned.
    const std::int64_t count = relics ? relics->CountRelic(relic.Key) : 0;
    const std::string gain = relic.GetGainText(count);
    std::string text = relic.GetFormattedDescription(count > 0, count);
    if (!gain.empty()) text += "\n\n" + gain;
    if (Description) Description->SetText(text);
    // An earlier description may have been scrolled down, so the new one starts at its top.
    if (DescriptionScroll) DescriptionScroll->SetVScroll(0);
    // SetUp shows Select only on a phone; elsewhere this line has no effect.
    if (SelectButton && SelectButton->IsVisible()) SelectButton->SetDisabled(false);
}

// Only text and disabled state change here. Visibility is decided in SetUp, so after the last
// reroll the button stays in the row, disabled and marked "(0)".
void RelicSelectionDialog::RefreshRerollButton() {
    if (!RerollButton) return;
    RerollButton->SetText(fmt::format("{} ({})", Engine::Tr("UI_REROLL"), std::max(Rerolls, 0)));
    RerollButton->SetDisabled(Rerolls <= 0 || _EmptyOffer);
}

void RelicSelectionDialog::RefreshCompensationLabel() {
    if (!CompensationLabel || !SkipButton) return;
    CompensationLabel->SetVisible(SkipButton->HasFocus() || _SkipHovered);
}

void RelicSelectionDialog::Pick(RelicSelectorButton* button) {
    if (_Closed || !button || !button->GetStoredRelic()) return;
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuSelectOption));
    _Selected = button;
    // A reference into the button's own record, so a carriage stored there is what the listeners
    // and the callback receive.
    RelicData& relic = *button->StoredRelic();
    // The player is asked unless the relic has both a count and a carriage: a Count of 2 with a
    // carriage set skips the question, while a Count of 0 asks even if a carriage is set.
    if (relic.PromptForCarriage && (relic.Count == 0 || relic.SelectedCarriage.empty())) {
        // This window can be gone by the time the carriage is chosen. `button` belongs to it, so
        // the raw pointer may be used only after the weak reference has been tested, as the order
        // of the conditions does.
        Engine::WeakRef<RelicSelectionDialog> self(this);
        SelectCarriageDialog::Show(relic.CarriageFilters, [self, button](const std::string& key) {
            RelicSelectionDialog* dialog = self.Get();
            // A cancel leaves the window open with the same options.
            if (!dialog || dialog->_Closed || key.empty() || !button->StoredRelic()) return;
            button->StoredRelic()->SelectedCarriage = key;
            // Set again because the selection may have moved in the meantime, and the callback
            // that runs on closing reads _Selected.
            dialog->_Selected = button;
            dialog->Selected.Emit(*button->StoredRelic());
            dialog->Close();
        });
        return;
    }
    // Listeners of Selected hear of the choice first; Close then hides the window, which leads to
    // the callback.
    Selected.Emit(relic);
    Close();
}

void RelicSelectionDialog::_OnSelectPressed() {
    // The method is also reached through the hit area, so a disabled or hidden button is turned
    // away here. Pick itself copes with a null selection.
    if (!Usable(SelectButton)) return;
    Pick(_Selected);
}

// The _Closed test keeps a second press from paying the compensation twice. Clearing _Selected
// makes the callback receive an empty optional, and the rolls are added before Close so that the
// callback already sees them.
void RelicSelectionDialog::_OnSkipPressed() {
    if (_Closed) return;
    if (!_MuteFocusSounds) Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
    _Selected = nullptr;
    GameVars::FreeRolls.mutable_add_int(_SkipCompensation);
    Close();
}

// The keys are banned before the buttons are cleared, because they are read from those buttons.
// The count is reduced after the new draw, so a reroll that finds nothing still uses one up.
void RelicSelectionDialog::_OnRerollPressed() {
    if (_Closed || Rerolls <= 0 || !Usable(RerollButton)) return;
    // 1.
    for (RelicSelectorButton* button : RelicButtons)
        if (button && button->GetStoredRelic()) _BannedKeys.push_back(button->GetStoredRelic()->Key);
    // 2.
    for (RelicSelectorButton* button : RelicButtons)
        if (button) button->SetStoredRelic(std::nullopt);
    _Selected = nullptr;
    if (Description) Description->SetText({});
    FillOptions();
    // 3.
    --Rerolls;
    // On the shared count, the run's value is lowered and copied back over the local one: 3
    // becomes 2 in both. A window with its own budget keeps only the decrement above.
    if (!CustomRerollCount) {
        GameVars::RelicRerolls = std::max<std::int64_t>(0, GameVars::RelicRerolls - 1);
        Rerolls = static_cast<int>(GameVars::RelicRerolls);
    }
    // 4.
    RefreshRerollButton();
}

void RelicSelectionDialog::_OnAutoOpenToggled(bool on) { GameVars::AutoOpenRelicChests = on; }

void RelicSelectionDialog::_OnHitArea(Engine::InputEvent* event, Engine::Control* area, void (RelicSelectionDialog::*action)()) {
    if (!event || !IsPress(*event) || !area) return;
    // Taking the event keeps the same press from being handled further along.
    area->AcceptEvent();
    Engine::Control* button = dynamic_cast<Engine::Control*>(area->GetParent());
    // The area is a separate control that still receives presses while its button is disabled, so
    // the state of the button is checked here.
    if (Usable(button)) (this->*action)();
}

void RelicSelectionDialog::Input(Engine::InputEvent& event) {
    // A closed window remains until it is freed, so late events are dropped.
    if (_Closed || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (_DragScroller) (void)_DragScroller->ProcessInput(event);
}

// Only marks and hides the window; the clean-up is in OnVisibilityChanged, so a hide that does not
// come through here ends the same way.
void RelicSelectionDialog::Close() {
    if (_Closed) return;
    _Closed = true;
    Hide();
}

// _HideHandled is separate from _Closed because Close sets _Closed before hiding; testing _Closed
// here would skip the whole clean-up.
void RelicSelectionDialog::OnVisibilityChanged() {
    if (IsVisible() || _HideHandled) return;
    _HideHandled = true;
    _Closed = true;
    // Put back before the callback runs, so a window opened from there saves the right earlier
    // value.
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    // Moving the callback into a local lets it run at most once. A moved-from std::function has no
    // defined content, so the member is also set to null. An empty callback fails the condition
    // and is skipped.
    if (auto callback = std::move(_Callback)) {
        _Callback = nullptr;
        // A copy, so the callback's argument does not point into a button of the window being
        // freed.
        std::optional<RelicData> relic;
        if (_Selected && _Selected->GetStoredRelic()) relic = _Selected->GetStoredRelic();
        callback(relic);
    }
}
