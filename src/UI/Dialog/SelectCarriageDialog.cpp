// The picker of carriage kinds; see SelectCarriageDialog.h.
#include "UI/Dialog/SelectCarriageDialog.h"

#include <memory>
#include <optional>

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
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
#include "Engine/UI/FlowContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Components/TouchHitArea.h"
#include "Util/FastNumberFormat.h"
#include "Util/TextUtil.h"

namespace {
const Log& Logger() {
    static const Log log("SelectCarriageDialog");
    return log;
}

// Holds at most one preset answer. Open takes it instead of building a window; setting it again
// before then replaces the earlier one.
std::optional<std::string> g_NextAnswer;
// Counts each call that reaches Open, including those answered by a preset key and those that fail
// to build a window.
int g_ShowCount = 0;

// Must match the node names given in BuildSelectCarriageDialog, since BindLayout puts its lookups
// together from this prefix.
const std::string Column = "Center/Window/Column/";


// A dimmed screen, and in its middle the title, the scrolling grid of kinds, the focus line
// and the bar with Cancel and OK.
std::unique_ptr<Engine::Node> BuildSelectCarriageDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto dialog = std::make_unique<SelectCarriageDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.6f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The container spans the whole screen, so its empty margins must not take clicks meant for
    // what lies behind them.
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    auto* column = window->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 14);
    auto* title = column->AddNew<Engine::Label>("Title", "DIALOG_SELECTCARRIAGE_TITLE");
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetFontSize(phone ? 40 : 34);
    auto* scroll = column->AddNew<Engine::ScrollContainer>("Scroll");
    // Eight kinds a row, four rows in sight.
    constexpr float Gap = 8;
    // The width adds 72 to eight buttons: seven gaps of 8 make 56, plus 16 more. The height adds
    // three gaps, 24, to four buttons.
    scroll->SetCustomMinimumSize({8 * SelectCarriageDialog::KindButtonSize + 7 * Gap + 16, 4 * SelectCarriageDialog::KindButtonSize + 3 * Gap});
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    // Moving the focus by keys or controller scrolls the grid along, so rows beyond the four in
    // sight can be reached.
    scroll->SetFollowFocus(true);
    auto* grid = scroll->AddNew<Engine::HFlowContainer>("Grid");
    grid->SetHSizeFlags(Engine::SizeExpandFill);
    grid->AddThemeConstantOverride("h_separation", static_cast<int>(Gap));
    grid->AddThemeConstantOverride("v_separation", static_cast<int>(Gap));
    auto* line = column->AddNew<Engine::RichTextLabel>("SelectedCarriageLabel");
    // The line receives finished text from FocusLineText, which has already been through the
    // translation.
    line->SetAutoTranslate(false);
    line->SetFitContent(true);
    line->SetCustomMinimumSize({0, phone ? 48.0f : 40.0f});
    line->AddThemeFontSizeOverride("normal_font_size", phone ? 32 : 28);
    line->SetMouseFilter(Engine::MouseFilter::Ignore);
    line->SetText(" ");
    auto* bar = column->AddNew<Engine::HBoxContainer>("Buttons");
    bar->SetAlignment(Engine::BoxAlignment::Center);
    bar->AddThemeConstantOverride("separation", 24);
    for (auto [name, text] : {std::pair{"Cancel", "UI_BUTTON_CANCEL"}, std::pair{"Ok", "UI_BUTTON_OK"}}) {
        auto* button = bar->AddNew<Engine::Button>(name, text);
        button->SetCustomMinimumSize(phone ? Engine::Vector2{300, 90} : Engine::Vector2{240, 64});
        button->AddThemeFontSizeOverride("font_size", phone ? 36 : 28);
        button->SetFocusMode(Engine::FocusMode::All);
        // BindLayout looks for this area as HitArea under its button.
        TouchHitArea::AddTo(*button, phone ? 28.0f : 16.0f);
    }
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(SelectCarriageDialog::LayoutPath, BuildSelectCarriageDialog);

bool InTouchMode() { return Engine::ControllerGlyphs::Get().IsTouchMode(); }
// True just for the press half of a click or touch, so one tap on a hit area triggers its action
// once and not again on release.
bool IsPress(const Engine::InputEvent& event) {
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return touch->Pressed;
    return false;
}
// The hit areas and the input actions call the handlers directly, past the button's own disabled
// state, so the handlers ask this first. A null button counts as unusable.
bool Usable(const Engine::BaseButton* button) { return button && button->IsVisible() && !button->IsDisabled(); }
void PlayUI(const char* sound) { Sounds::PlayUISoundEffect(std::string(sound)); }
} // namespace

SelectCarriageDialog::SelectCarriageDialog() : Engine::Control("SelectCarriageDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // Stops clicks outside the window from reaching the interface under the picker.
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetZIndex(Global::Z_UIControl);
    SetProcessInput(true);
    // Its callers pause the world; the picker goes on.
    SetProcessMode(Engine::ProcessMode::Always);
}

void SelectCarriageDialog::AnswerNextShowWith(std::string key) { g_NextAnswer = std::move(key); }
int SelectCarriageDialog::ShowCount() { return g_ShowCount; }

SelectCarriageDialog* SelectCarriageDialog::Show(const std::vector<Filter>& filters, KeyCallback on_selected, Engine::Node* parent,
                                                 bool can_cancel, bool show_level_info) {
    return Open(filters, std::move(on_selected), parent, can_cancel, show_level_info);
}

// The wrapper drops the key, so this callback runs alike for a pick, a cancel and a failed
// opening, and cannot tell them apart.
SelectCarriageDialog* SelectCarriageDialog::Show(const std::vector<Filter>& filters, PlainCallback on_selected, Engine::Node* parent,
                                                 bool can_cancel, bool show_level_info) {
    std::function<void(const std::string&)> answer;
    // An empty callback stays an empty answer; wrapping it would make the later call throw
    // std::bad_function_call.
    if (on_selected) answer = [cb = std::move(on_selected)](const std::string&) { cb(); };
    return Open(filters, std::move(answer), parent, can_cancel, show_level_info);
}

// Both forms of Show end here. A null result means the answer, if there was one, has already been
// called before the return. Otherwise the parent owns the returned dialog, which queues itself for
// deletion once hidden, so callers should not keep the pointer beyond that.
SelectCarriageDialog* SelectCarriageDialog::Open(const std::vector<Filter>& filters, std::function<void(const std::string&)> answer,
                                                 Engine::Node* parent, bool can_cancel, bool show_level_info) {
    ++g_ShowCount;
    if (g_NextAnswer) {
        // The key is moved out and the preset cleared before the callback runs, so a Show made
        // inside the callback opens a real picker, and a preset made there survives for the next
        // call.
        const std::string key = std::move(*g_NextAnswer);
        g_NextAnswer.reset();
        if (answer) answer(key);
        return nullptr;
    }
    // Built once per process and instanced for every picker (tried again while it fails).
    static std::shared_ptr<Engine::Layout> layout;
    if (!layout) layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    if (!parent)
        if (Game* game = Game::Instance()) parent = game->MainCanvas;
    std::unique_ptr<SelectCarriageDialog> dialog = layout ? layout->InstantiateAs<SelectCarriageDialog>() : nullptr;
    if (!dialog || !parent) {
        // A caller waiting for an answer gets a cancel rather than nothing at all.
        Logger().Error(dialog ? "Show: no interface layer to attach the picker to" : "Show: the picker's layout failed");
        if (answer) answer("");
        return nullptr;
    }
    auto* raw = static_cast<SelectCarriageDialog*>(parent->AddChild(std::move(dialog)));
    // Does nothing if entering the tree has already bound the parts; otherwise the calls below
    // would find null pointers.
    raw->BindLayout();
    raw->SetCanCancel(can_cancel);
    raw->ShowLevelInfo = show_level_info;
    // Must be in place before anything can hide the dialog, because OnVisibilityChanged takes the
    // answer from here.
    raw->_Answer = std::move(answer);
    raw->OnOpened();
    // OnOpened has already filled the grid with no filters passed. Each Update rebuilds the grid,
    // so this one comes last to let the caller's filters decide what stays.
    raw->Update(filters);
    return raw;
}

void SelectCarriageDialog::EnterTree() { BindLayout(); }

void SelectCarriageDialog::BindLayout() {
    // Runs the body once per dialog. EnterTree, Open and Update all call this method, and a second
    // pass would connect every signal twice, so one press would run its handler twice.
    if (_Bound) return;
    _Bound = true;
    Grid = GetNode<Engine::FlowContainer>(Column + "Scroll/Grid", true);
    SelectedCarriageLabel = GetNode<Engine::RichTextLabel>(Column + "SelectedCarriageLabel", true);
    CancelButton = GetNode<Engine::Button>(Column + "Buttons/Cancel", true);
    OkButton = GetNode<Engine::Button>(Column + "Buttons/Ok", true);
    CancelHitArea = GetNode<Engine::Control>(Column + "Buttons/Cancel/HitArea", true);
    OkHitArea = GetNode<Engine::Control>(Column + "Buttons/Ok/HitArea", true);
    if (CancelButton) {
        CancelButton->Pressed.Connect(this, &SelectCarriageDialog::_OnCancelPressed);
        CancelButton->FocusEntered.Connect(this, &SelectCarriageDialog::_OnCancelFocused);
        CancelButton->MouseEntered.Connect(this, [this] {
            // SetCanCancel turns the focus mode off when cancelling is not allowed, and hovering
            // must not get around that.
            if (Usable(CancelButton) && CancelButton->GetFocusMode() != Engine::FocusMode::None) CancelButton->GrabFocus();
        });
    }
    if (OkButton) OkButton->Pressed.Connect(this, &SelectCarriageDialog::_OnOkPressed);
    if (CancelHitArea)
        CancelHitArea->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            _OnHitArea(event, CancelHitArea, &SelectCarriageDialog::_OnCancelPressed);
        });
    if (OkHitArea)
        OkHitArea->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            _OnHitArea(event, OkHitArea, &SelectCarriageDialog::_OnOkPressed);
        });
}

// Stores the caller's wish and derives the button's state from it and from the grid, so it has to
// run again whenever the grid changes. With can_cancel false and filters that reject every kind,
// Cancel shows; as soon as one kind passes, it is hidden and cannot take focus.
void SelectCarriageDialog::SetCanCancel(bool can_cancel) {
    _CanCancel = can_cancel;
    if (!CancelButton) return;
    // An empty grid leaves Cancel as the only way out, whatever the caller asked.
    const bool usable = can_cancel || IsEmpty();
    CancelButton->SetVisible(usable);
    CancelButton->SetDisabled(!usable);
    CancelButton->SetFocusMode(usable ? Engine::FocusMode::All : Engine::FocusMode::None);
}

// Relies on _FirstBtn, which Clear resets and Update sets again, so a grid in the middle of a
// rebuild counts as empty. Before the layout is bound the answer is false.
bool SelectCarriageDialog::IsEmpty() const { return _Bound && !_FirstBtn.Get(); }

void SelectCarriageDialog::OnOpened() {
    // Read before Update runs, since the initial focus depends on it; Select later uses it to
    // choose between waiting for OK and closing at once.
    _IsPhone = PlatformAPI::IsUsingPhone();
    SetCanCancel(_CanCancel);
    if (OkButton) {
        // Off phones a press on a kind is already the final choice, so OK stays hidden there. On
        // phones it stays disabled until Select has a kind to confirm.
        OkButton->SetVisible(_IsPhone);
        OkButton->SetDisabled(true);
    }
    // Touch mode is asked separately from the phone check, so the hit areas can also appear on a
    // touch device that is not a phone.
    const bool touch = InTouchMode();
    for (Engine::Control* area : {CancelHitArea, OkHitArea})
        if (area) area->SetVisible(touch);
    Update();
}

void SelectCarriageDialog::Clear() {
    SelectedCarriageKey.clear();
    if (SelectedCarriageLabel) SelectedCarriageLabel->SetText(" ");
    // Forgotten along with _Buttons because QueueFree does not delete at once: the old buttons may
    // still exist for a while, and neither the focus call nor the lookups may find them.
    _FirstBtn.Reset();
    for (const auto& [button, key] : _Buttons)
        if (Engine::Button* live = button.Get()) live->QueueFree();
    _Buttons.clear();
}

void SelectCarriageDialog::Update(const std::vector<Filter>& carriage_filters) {
    BindLayout();
    // 1.
    Clear();
    // 2., 3.
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) {
        bool keep = true;
        for (const Filter& filter : carriage_filters) {
            // A kind stays only if every filter that is set accepts it. Empty entries are skipped,
            // so a list of one empty filter and one real one leaves the decision to the real one,
            // and an empty list keeps all kinds.
            if (filter && !filter(row.Key)) {
                keep = false;
                break;
            }
        }
        if (!keep) continue;
        Engine::Button* button = AddKindButton(row.Key);
        if (button && !_FirstBtn.Get()) _FirstBtn = button;
    }
    // Only now is it known whether the grid is empty, which may force Cancel to show.
    SetCanCancel(_CanCancel);
    // 4.
    if (!_IsPhone) FocusFirstAtEndOfFrame();
}

void SelectCarriageDialog::FocusFirstAtEndOfFrame() {
    // The first button is read when the call runs: an earlier grid may be gone by then.
    Engine::WeakRef<SelectCarriageDialog> self(this);
    // The dialog may be closed or deleted before the call runs, so the lambda holds a weak
    // reference and checks both.
    Engine::CallDeferred([self] {
        SelectCarriageDialog* dialog = self.Get();
        if (!dialog || dialog->_Closed) return;
        if (Engine::Button* first = dialog->_FirstBtn.Get()) {
            if (first->IsInsideTree()) first->GrabFocus();
        } else if (dialog->CancelButton && dialog->CancelButton->IsInsideTree()) {
            dialog->CancelButton->SetDisabled(false);
            dialog->CancelButton->GrabFocus();
        }
    });
}

// Adds one kind to the grid, which owns the button, and records it with its key in _Buttons. Null
// when the layout has no grid.
Engine::Button* SelectCarriageDialog::AddKindButton(const std::string& key) {
    if (!Grid) return nullptr;
    const CarriageDetails details = CarriageDetails::FromKey(key, GameVars::ShopLevel);
    auto* button = Grid->AddNew<Engine::Button>(key);
    button->SetAutoTranslate(false);
    button->SetCustomMinimumSize({KindButtonSize, KindButtonSize});
    button->SetIcon(details.CarriageTopTexture());
    button->SetExpandIcon(true);
    button->SetIconMaxWidth(static_cast<int>(KindButtonSize));
    button->SetIconAlignment(Engine::HorizontalAlignment::Center);
    button->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    button->SetFocusMode(Engine::FocusMode::All);
    const auto& backgrounds = RollResultButton::RarityColors();
    const auto found = backgrounds.find(details.Quality);
    // A quality missing from the color table falls back to white, which the darkening below turns
    // grey.
    const Engine::Color base = found == backgrounds.end() ? Engine::Color(1, 1, 1, 1) : found->second;
    std::shared_ptr<Engine::StyleBoxFlat> style;
    // The theme's style is shared with other buttons, so a copy is colored instead. If it is
    // missing or not a flat box, a new flat box takes its place.
    if (Engine::StyleBoxPtr theme = button->GetThemeStylebox("normal", "Button"))
        style = std::dynamic_pointer_cast<Engine::StyleBoxFlat>(theme->Duplicate());
    if (!style) style = std::make_shared<Engine::StyleBoxFlat>(base);
    style->SetBorderWidthAll(1);
    style->SetBorderColor(TrainDb::GetCarriageNameRarityColor(key));
    style->SetBgColor({base.r * BackgroundDarkening, base.g * BackgroundDarkening, base.b * BackgroundDarkening, base.a});
    button->AddThemeStyleboxOverride("normal", style);
    // The key is captured by value and the details are built again on the press, so they follow
    // the shop level of that moment and not the one at which the grid was filled.
    button->Pressed.Connect(this, [this, key] {
        if (_Closed) return;
        Select(CarriageDetails::FromKey(key, GameVars::ShopLevel));
    });
    button->FocusEntered.Connect(this, [this, key] { _OnKindFocused(key); });
    // When focus moves between kinds, this has to run before the next button's FocusEntered, or it
    // would wipe the line just written. After closing the line is left alone.
    button->FocusExited.Connect(this, [this] {
        if (SelectedCarriageLabel && !_Closed) SelectedCarriageLabel->SetText(" ");
    });
    // The raw pointer is fine to capture because the signal belongs to that same button.
    button->MouseEntered.Connect(this, [this, button] {
        if (!_IsPhone && !_Closed) button->GrabFocus();
    });
    _Buttons.emplace_back(Engine::WeakRef<Engine::Button>(button), key);
    return button;
}

std::vector<Engine::Button*> SelectCarriageDialog::GetKindButtons() const {
    std::vector<Engine::Button*> buttons;
    for (const auto& [button, key] : _Buttons)
        if (Engine::Button* live = button.Get()) buttons.push_back(live);
    return buttons;
}

std::vector<std::string> SelectCarriageDialog::GetKindKeys() const {
    std::vector<std::string> keys;
    for (const auto& [button, key] : _Buttons)
        if (button.Get()) keys.push_back(key);
    return keys;
}

// Null both for a key that is not in the grid and for a button that has since been deleted.
Engine::Button* SelectCarriageDialog::FindKindButton(const std::string& key) const {
    for (const auto& [button, its] : _Buttons)
        if (its == key) return button.Get();
    return nullptr;
}

// Builds the markup for the focus line: the name in its rarity color and, if asked, the highest
// star level with the owned and required counts.
std::string SelectCarriageDialog::FocusLineText(const std::string& key, bool show_level_info) {
    const CarriageDetails details = CarriageDetails::FromKey(key, GameVars::ShopLevel);
    const std::string name =
        fmt::format("[color={}]{}[/color]", TextUtil::ColorToHex(TrainDb::GetCarriageNameRarityColor(key)), details.DisplayName());
    if (!show_level_info) return name;
    LargeNumber count;
    LargeNumber required;
    std::int64_t level = 0;
    if (const Train* train = Global::Player()) {
        count = train->CountTotalNumberOfIndividualCarriageType(key);
        level = train->GetHighestStarLevelByKey(key);
        // Three to the power of the level, and 1 when the level is 0. At level 2, for example, 9
        // are required, so owning 4 gives "4 / 9".
        required = level == 0 ? LargeNumber::from_int(1) : LargeNumber::from_int(3).power_uint(static_cast<std::uint64_t>(level));
    }
    const std::string selected =
        Engine::TrFormat("DIALOG_SELECTCARRIAGE_SELECTED", {{"selected_carriage", name}, {"level", std::to_string(level)}});
    return fmt::format("{} [color=#c9c58f]({} / {})[/color]", selected, FastNumberFormat::format_large_number(count),
                       FastNumberFormat::format_large_number(required));
}

void SelectCarriageDialog::_OnKindFocused(const std::string& key) {
    if (_Closed) return;
    // The first focus is silent, since off phones it is the one the dialog sets itself on opening.
    // Cancel shares the flag because it gets that first focus when the grid is empty.
    if (!_FirstSoundFlag) PlayUI(Sounds::MenuChangeOption);
    _FirstSoundFlag = false;
    if (SelectedCarriageLabel) SelectedCarriageLabel->SetText(FocusLineText(key, ShowLevelInfo));
}

void SelectCarriageDialog::_OnCancelFocused() {
    if (_Closed) return;
    if (!_FirstSoundFlag) PlayUI(Sounds::MenuChangeOption);
    _FirstSoundFlag = false;
    if (SelectedCarriageLabel) SelectedCarriageLabel->SetText(" ");
}

void SelectCarriageDialog::_OnCancelPressed() {
    if (Usable(CancelButton)) Cancel();
}

// Reached from the button, its hit area and the ui_cancel action. It is refused while cancelling
// is not allowed and the grid has kinds to pick.
void SelectCarriageDialog::Cancel() {
    if (_Closed || !(_CanCancel || IsEmpty())) return;
    PlayUI(Sounds::MenuCancelOption);
    // Has to happen before Close, because hiding passes this key to the caller's callback. On a
    // phone, a kind tapped but not confirmed would otherwise be reported as picked.
    SelectedCarriageKey.clear();
    SelectedCarriageDetails.reset();
    Close();
    Canceled.Emit();
}

void SelectCarriageDialog::Select(const CarriageDetails& carriage) {
    if (_Closed) return;
    Logger().Debug("Carriage selected: {} ({})", carriage.DisplayName(), carriage.Key);
    PlayUI(Sounds::MenuSelectOption);
    // Set before Close for the same reason as in Cancel: the callback receives this member, while
    // the Selected signal carries the full details.
    SelectedCarriageKey = carriage.Key;
    SelectedCarriageDetails = carriage;
    if (_IsPhone) {
        // The choice waits for OK; the line names it meanwhile.
        if (SelectedCarriageLabel) SelectedCarriageLabel->SetText(FocusLineText(carriage.Key, ShowLevelInfo));
        if (OkButton) OkButton->SetDisabled(false);
        return;
    }
    Close();
    Selected.Emit(carriage);
}

void SelectCarriageDialog::_OnOkPressed() {
    // The pause_game action also leads here. Off phones OK is hidden and thus not usable, so that
    // action confirms nothing.
    if (_Closed || !Usable(OkButton) || !SelectedCarriageDetails) return;
    // Copied first, so that what the signal carries does not depend on what the callback run
    // during Close does to the member.
    const CarriageDetails chosen = *SelectedCarriageDetails;
    Close();
    Selected.Emit(chosen);
}

void SelectCarriageDialog::_OnHitArea(Engine::InputEvent* event, Engine::Control* area, void (SelectCarriageDialog::*action)()) {
    if (!event || !IsPress(*event) || !area) return;
    // Accepted before the action runs, which may close the dialog, and so that the same press is
    // not also handled elsewhere.
    area->AcceptEvent();
    (this->*action)();
}

void SelectCarriageDialog::Input(Engine::InputEvent& event) {
    if (_Closed || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsAction(event, "ui_cancel")) {
        // Both press and release are consumed, even if Cancel then refuses, but only the release
        // acts. Closing on the press would leave the release to whatever takes input next.
        event.SetHandled();
        if (map.EventIsActionReleased(event, "ui_cancel")) Cancel();
    } else if (map.EventIsActionPressed(event, "pause_game")) {
        event.SetHandled();
        _OnOkPressed();
    }
}

// Only marks and hides; OnVisibilityChanged does the deletion and the answer. The flag is set
// before Hide, so focus changes caused by hiding find the dialog closed and do nothing.
void SelectCarriageDialog::Close() {
    if (_Closed) return;
    _Closed = true;
    Hide();
}

// The single exit for every way of hiding, including a Hide from outside, which emits neither
// Selected nor Canceled but still answers the callback. _HideHandled keeps a later visibility
// change from repeating it.
void SelectCarriageDialog::OnVisibilityChanged() {
    if (IsVisible() || _HideHandled) return;
    _HideHandled = true;
    _Closed = true;
    QueueFree();
    // Moved out and cleared before the call, so the callback cannot be run a second time. The
    // dialog is already marked closed and queued for deletion by then, which lets the callback
    // open another picker.
    if (auto answer = std::move(_Answer)) {
        _Answer = nullptr;
        answer(SelectedCarriageKey);
    }
}
