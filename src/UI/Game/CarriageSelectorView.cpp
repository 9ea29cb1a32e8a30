// The in-run train manager; see CarriageSelectorView.h.
#include "UI/Game/CarriageSelectorView.h"

#include <algorithm>
#include <string>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/FlowContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextUtf.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/CarriageButton.h"
#include "UI/Dialog/ModalPrompt.h"
#include "UI/Game/CarriageInfo.h"

namespace {
// Builds the manager's control tree, opens it over the match and turns presses, drags and keys
// into swaps, destroys and targeting changes. Show saves the pause, dialog and time-scale state
// before changing it, and _Restore puts it back once, whichever way the view goes away. Buttons
// carry a train index; Refresh makes new ones after a change, so later steps look a button up by
// index through ButtonAt instead of keeping a pointer. Presses and drags meet in _SelectCarriage,
// where _IsSwapMode and the stored source button decide between choosing a source and swapping.
// Callbacks that wait for a later frame hold weak references, since the view or a button may be
// gone by then.
const Log& Logger() {
    static const Log log("CarriageSelectorView");
    return log;
}

// Prefix of the left column's node paths. _BindLayout finds its parts by these names, so a node
// renamed in BuildView must be renamed there too. The carriage panel is outside it, at
// Margin/Row/Info.
constexpr const char* LeftPath = "Margin/Row/Left/";

// Weak, so it never keeps a view alive; _Restore and the destructor empty it only when it still
// points at the view in question.
Engine::WeakRef<CarriageSelectorView>& CurrentView() {
    static Engine::WeakRef<CarriageSelectorView> view;
    return view;
}

bool InTouchMode() { return Engine::ControllerGlyphs::Get().IsTouchMode(); }

bool JustPressed(const Engine::InputEvent& event, const char* action) {
    return Engine::InputMap::Get().EventIsActionPressed(event, action, false, true);
}

// The panel the manager shows its carriage in, serving the manager (select-carriage mode).
std::unique_ptr<CarriageInfo> MakeInfoPanel() {
    std::unique_ptr<CarriageInfo> panel = CarriageInfo::Create();
    // A bare panel stands in when the layout gives none, so the Info node that _BindLayout demands
    // still exists.
    if (!panel) panel = std::make_unique<CarriageInfo>();
    panel->SelectCarriageMode = true;
    return panel;
}

// The title over the list, the list of carriages (the engine first) inside the swap frame, the
// close row beneath, and the carriage's panel on the right.
std::unique_ptr<Engine::Node> BuildView() {
    // Read once per build: the phone layout gets larger text and buttons but narrower outer
    // margins, 20 instead of 40.
    const bool phone = PlatformAPI::IsUsingPhone();
    auto view = std::make_unique<CarriageSelectorView>();
    auto* background = view->AddNew<Engine::ColorRect>("Background", Engine::Color(0.0f, 0.0f, 0.0f, 0.8f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* margin = view->AddNew<Engine::MarginContainer>("Margin");
    margin->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    margin->SetMouseFilter(Engine::MouseFilter::Ignore);
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        margin->AddThemeConstantOverride(side, phone ? 20 : 40);
    auto* row = margin->AddNew<Engine::HBoxContainer>("Row");
    row->AddThemeConstantOverride("separation", phone ? 20 : 32);
    row->SetMouseFilter(Engine::MouseFilter::Ignore);

    auto* left = row->AddNew<Engine::VBoxContainer>("Left");
    left->SetHSizeFlags(Engine::SizeExpandFill);
    left->AddThemeConstantOverride("separation", phone ? 12 : 20);
    left->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* title = left->AddNew<Engine::Label>("Title", TRKEY("SELECT_CARRIAGE"));
    title->SetFontSize(phone ? 52 : 44);
    title->SetMouseFilter(Engine::MouseFilter::Ignore);

    auto* frame = left->AddNew<Engine::PanelContainer>("ButtonsFrame");
    frame->SetMouseFilter(Engine::MouseFilter::Ignore);
    if (Engine::StyleBoxPtr style = frame->GetThemeStylebox("panel", "PanelContainer")) {
        // The style comes from the theme and may be shared with other panels, so the padding goes
        // onto a copy.
        Engine::StyleBoxPtr padded = style->Duplicate();
        padded->SetContentMarginAll(phone ? 16.0f : 20.0f);
        frame->AddThemeStyleboxOverride("panel", padded);
    }
    auto* flow = frame->AddNew<Engine::HFlowContainer>("Carriages");
    flow->AddThemeConstantOverride("h_separation", phone ? 12 : 10);
    flow->AddThemeConstantOverride("v_separation", phone ? 12 : 10);
    flow->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Added first, so it leads the flow. If it cannot be made there is no Engine node, _BindLayout
    // fails and Show returns null.
    if (std::unique_ptr<CarriageButton> engine = CarriageButton::Create()) {
        engine->SetName("Engine");
        engine->SetIsTrainEngine(true);
        flow->AddChild(std::move(engine));
    }
    // Added after the list and filled with a fully transparent colour, so it can outline the
    // buttons without covering them. It stays hidden until SetIsSwapMode shows it.
    auto* swapFrame = frame->AddNew<Engine::Panel>("SwapFrame");
    auto outline = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    outline->SetBorderWidthAll(4);
    outline->SetBorderColor(CarriageSelectorView::SwapTitleColor);
    outline->SetCornerRadiusAll(6);
    swapFrame->AddThemeStyleboxOverride("panel", outline);
    swapFrame->SetMouseFilter(Engine::MouseFilter::Ignore);
    swapFrame->Hide();

    // Takes the leftover height, which pushes the close row to the bottom of the column.
    auto* spacer = left->AddNew<Engine::Control>("Spacer");
    spacer->SetVSizeFlags(Engine::SizeExpandFill);
    spacer->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* closeRow = left->AddNew<Engine::HBoxContainer>("CloseRow");
    closeRow->SetAlignment(Engine::BoxAlignment::End);
    closeRow->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* close = closeRow->AddNew<Engine::Button>("CloseButton", TRKEY("UI_BUTTON_CLOSE"));
    close->SetCustomMinimumSize(phone ? Engine::Vector2{300, 96} : Engine::Vector2{240, 64});
    close->AddThemeFontSizeOverride("font_size", phone ? 40 : 30);
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    // A finger gets a larger target than the visible button.
    auto* hit = close->AddNew<Engine::Button>("CloseHitArea", "");
    // The negative offset reaches 24 units past each edge: over a 300 x 96 button the target is
    // 348 x 144.
    hit->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, -24.0f);
    hit->SetFlat(true);
    // Without this the focus could land on a button nobody can see.
    hit->SetFocusMode(Engine::FocusMode::None);
    // Transparent rather than hidden, because a hidden button takes no presses. Ready shows it in
    // touch mode only.
    hit->SetModulate(Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    hit->Hide();

    std::unique_ptr<CarriageInfo> info = MakeInfoPanel();
    info->SetName("Info");
    info->SetVSizeFlags(Engine::SizeShrinkCenter);
    row->AddChild(std::move(info));
    return view;
}
// Show asks the resources for this same path, so the two have to stay on the one constant.
CLATTERMOOR_REGISTER_LAYOUT(CarriageSelectorView::LayoutPath, BuildView);

} // namespace

CarriageSelectorView::CarriageSelectorView() : Engine::Control("CarriageSelectorView") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
    // Show pauses the game, and the view has to keep running and taking input during that pause.
    SetProcessMode(Engine::ProcessMode::Always);
}

// Covers a view freed without passing through _Restore. The comparison keeps it from clearing a
// newer view's entry.
CarriageSelectorView::~CarriageSelectorView() {
    if (CurrentView().Get() == this) CurrentView() = Engine::WeakRef<CarriageSelectorView>();
}

CarriageSelectorView* CarriageSelectorView::Current() { return CurrentView().Get(); }

CarriageSelectorView* CarriageSelectorView::Show(std::function<void()> on_finished, Engine::Node* parent) {
    // The match's interface layer: the game layer itself follows the world's camera.
    if (!parent)
        if (GameScene* scene = GameScene::Instance()) parent = scene->ui_canvas_layer;
    if (!parent)
        if (Game* game = Game::Instance()) parent = game->GameCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CarriageSelectorView> view = layout ? layout->InstantiateAs<CarriageSelectorView>() : nullptr;
    // Checked before any game state is touched: on failure the match is neither paused nor
    // flagged, and on_finished is not called.
    if (!parent || !view || !view->_BindLayout()) {
        Logger().Error("Show: no train manager or nowhere to show it");
        return nullptr;
    }
    CarriageSelectorView* shown = view.get();
    shown->_OnFinished = std::move(on_finished);
    // Pause and dialog flag are read before the lines below change them; read later, they would
    // record the manager's own state and closing would leave the match paused.
    shown->_WasPaused = Game::IsPaused();
    shown->_WasDialogOpen = Game::IsDialogOpen;
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance()) {
        // A match running at 2 is shown at 1 while the manager is open and goes back to 2 in
        // _Restore.
        shown->_SavedTimeScale = tree->GetTimeScale();
        tree->SetTimeScale(1.0);
    }
    if (!shown->_WasPaused) Game::PauseGame();
    Game::IsDialogOpen = true;
    shown->_Open = true;
    CurrentView() = Engine::WeakRef<CarriageSelectorView>(shown);
    // Comes last, so the view enters the tree with its saved state, open flag and current entry in
    // place. The parent owns it from here, and the raw pointer returned is only borrowed.
    parent->AddChild(std::move(view));
    return shown;
}

bool CarriageSelectorView::_BindLayout() {
    Title = GetNode<Engine::Label>(std::string(LeftPath) + "Title");
    CarriageContainer = GetNode<Engine::FlowContainer>(std::string(LeftPath) + "ButtonsFrame/Carriages");
    EngineButton = GetNode<CarriageButton>(std::string(LeftPath) + "ButtonsFrame/Carriages/Engine");
    SwapFrame = GetNode<Engine::Control>(std::string(LeftPath) + "ButtonsFrame/SwapFrame");
    CloseRow = GetNode<Engine::HBoxContainer>(std::string(LeftPath) + "CloseRow");
    CloseButton = GetNode<Engine::Button>(std::string(LeftPath) + "CloseRow/CloseButton");
    CloseHitArea = GetNode<Engine::Button>(std::string(LeftPath) + "CloseRow/CloseButton/CloseHitArea");
    Info = GetNode<CarriageInfo>("Margin/Row/Info");
    // All eight parts are required, which lets later code such as Ready use them without a check.
    // Signals are connected only after this test.
    if (!Title || !CarriageContainer || !EngineButton || !SwapFrame || !CloseRow || !CloseButton || !CloseHitArea || !Info) {
        Logger().Error("The manager's layout lacks an element");
        return false;
    }
    // Taken before any override exists; once swap mode has coloured the title, the theme's own
    // colour could no longer be read this way.
    _TitleThemeColor = Title->GetThemeColor("font_color", "Label");
    Info->Destroyed.Connect(this, &CarriageSelectorView::_OnInfoDestroyed);
    Info->DestroyCanceled.Connect(this, &CarriageSelectorView::_OnInfoDestroyCanceled);
    Info->TargetingPopupClosed.Connect(this, &CarriageSelectorView::_OnInfoTargetingPopupClosed);
    CloseButton->Pressed.Connect(this, &CarriageSelectorView::Close);
    CloseHitArea->Pressed.Connect(this, &CarriageSelectorView::Close);
    VisibilityChanged.Connect(this, &CarriageSelectorView::_OnVisibilityChanged);
    return true;
}

void CarriageSelectorView::Ready() {
    // Opening: the panel stays clear until a carriage takes the focus.
    Info->SetModulate(Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    if (InTouchMode()) {
        CloseHitArea->Show();
        CloseRow->SetAlignment(Engine::BoxAlignment::Begin);
    }
    Refresh();
    // Needs the buttons Refresh has just made. _SuppressSound starts out true, so this first focus
    // is silent, and the callback below turns the sounds on a frame later.
    _FocusInitial();
    Engine::WeakRef<CarriageSelectorView> self(this);
    Engine::CallNextFrame([self] {
        if (CarriageSelectorView* v = self.Get()) v->_SuppressSound = false;
    });
    SetProcessInput(true);
    // The right mouse button cancels a swap wherever it lands, even on a control that takes it.
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher(
            [self](const Engine::InputEvent& event) {
                CarriageSelectorView* v = self.Get();
                const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
                // The event is not marked handled, so the control under the pointer still gets it.
                // _TakesInput keeps a right click from cancelling while a prompt or the targeting
                // list is open.
                if (v && mouse && mouse->ButtonIndex == Engine::MouseButton::Right && v->_TakesInput()) v->CancelSwapMode();
            },
            this);
}

// ---- closing ----

void CarriageSelectorView::Close() {
    // The button, its hit area and the keys all end up here, and only the first call may act.
    if (!_Open) return;
    _Open = false;
    QueueFree();
    // Hiding reaches _Restore through VisibilityChanged. A view that is already hidden would get
    // no such signal, so it is restored directly.
    if (IsVisible()) Hide();
    else _Restore();
    Closed.Emit();
}

void CarriageSelectorView::_OnVisibilityChanged() {
    // The signal tells of a change in either direction; only disappearing ends the manager.
    if (!IsVisible()) _Restore();
}

void CarriageSelectorView::_Restore() {
    // Close and the visibility signal can both lead here. A second pass would write the saved
    // values over whatever the game has set since.
    if (_Restored) return;
    _Restored = true;
    _Open = false;
    if (CurrentView().Get() == this) CurrentView() = Engine::WeakRef<CarriageSelectorView>();
    Game::IsDialogOpen = _WasDialogOpen;
    // Set only on a difference, so a match that was paused before opening simply stays paused.
    if (Game::IsPaused() != _WasPaused) Game::SetIsPaused(_WasPaused);
    // The view may have left the tree by now, hence the fallback to the global one.
    if (Engine::SceneTree* tree = GetTree() ? GetTree() : Engine::SceneTree::Instance()) tree->SetTimeScale(_SavedTimeScale);
    QueueFree();
    // Moved out and called last: the callback then finds the game state restored and no current
    // manager, so it may open a new one.
    std::function<void()> finished = std::move(_OnFinished);
    _OnFinished = nullptr;
    if (finished) finished();
}

// ---- the list ----

std::vector<TrainCarriage*> CarriageSelectorView::GetPlayerCarriages() const {
    const Train* train = Global::Player();
    // The empty test matters: begin() + 1 on an empty vector is undefined.
    if (!train || train->Carriages.empty()) return {};
    // Position i of the result is train index i + 1, because the engine holds index 0.
    return {train->Carriages.begin() + 1, train->Carriages.end()};
}

void CarriageSelectorView::Clear() {
    if (!CarriageContainer) return;
    for (Engine::Node* child : CarriageContainer->GetChildren()) {
        // The engine's button belongs to the layout and EngineButton points at it, so it has to
        // survive each rebuild.
        if (child == EngineButton) continue;
        // Hidden at once so the flow closes up; freed at the end of the frame.
        if (auto* c = dynamic_cast<Engine::CanvasItem*>(child)) c->Hide();
        child->QueueFree();
    }
    _Buttons.clear();
}

void CarriageSelectorView::Refresh() {
    Clear();
    if (!CarriageContainer) return;
    const std::vector<TrainCarriage*> carriages = GetPlayerCarriages();
    for (std::size_t i = 0; i < carriages.size(); ++i) {
        const TrainCarriage* carriage = carriages[i];
        // The first carriage after the engine has i = 0 and gets train index 1, the index that
        // swaps and ButtonAt work with.
        std::unique_ptr<CarriageButton> made = CarriageButton::Create(carriage->Key, carriage->StarLevel, static_cast<int>(i + 1));
        // A skipped button leaves a gap: if the second one fails, the list holds indices 1 and 3.
        // Position in _Buttons is therefore not the train index.
        if (!made) continue;
        CarriageButton* button = made.get();
        // The handlers take the button weakly, as a strong hold or a raw pointer could outlast the
        // button's removal by a later Clear.
        Engine::WeakRef<CarriageButton> ref(button);
        button->Pressed.Connect(this, [this, ref] {
            if (CarriageButton* b = ref.Get()) _OnButtonPressed(b);
        });
        button->FocusEntered.Connect(this, [this, ref] {
            if (CarriageButton* b = ref.Get()) _OnButtonFocused(b);
        });
        button->DragStart.Connect(this, [this, ref] {
            if (CarriageButton* b = ref.Get()) _OnDragStart(b);
        });
        button->DragEnd.Connect(this, [this, ref] {
            if (CarriageButton* b = ref.Get()) _OnDragEnd(b);
        });
        button->DragDropped.Connect(this, [this, ref] {
            if (CarriageButton* b = ref.Get()) _OnDragDropped(b);
        });
        CarriageContainer->AddChild(std::move(made));
        _Buttons.push_back(ref);
    }
}

std::vector<CarriageButton*> CarriageSelectorView::Buttons() const {
    std::vector<CarriageButton*> out;
    // Buttons already freed are left out, so the result can be shorter than _Buttons.
    for (const auto& ref : _Buttons)
        if (CarriageButton* b = ref.Get()) out.push_back(b);
    return out;
}

CarriageButton* CarriageSelectorView::ButtonAt(int index) const {
    // Matches the stored train index, not the position, so gaps and freed buttons do no harm. An
    // index without a button gives null.
    for (const auto& ref : _Buttons)
        if (CarriageButton* b = ref.Get(); b && b->CarriageIndex == index) return b;
    return nullptr;
}

// ---- focus ----

void CarriageSelectorView::_FocusInitial() {
    // Index 1 is the first carriage behind the engine.
    if (CarriageButton* first = ButtonAt(1)) first->GrabFocus();
    else if (CloseButton) CloseButton->GrabFocus();
}

// Runs over three frames: sounds go off now, the focus moves in the next frame, and the sounds
// return in the one after. Turning them on together with the focus would let the focus sound
// through.
void CarriageSelectorView::_RefocusNextFrame(std::function<CarriageButton*()> pick) {
    _SuppressSound = true;
    Engine::WeakRef<CarriageSelectorView> self(this);
    Engine::CallNextFrame([self, pick = std::move(pick)] {
        CarriageSelectorView* v = self.Get();
        if (!v || !v->_Open) return;
        // pick runs only now, so it has to look its button up at this moment; a pointer taken
        // before the wait could belong to the old list.
        if (CarriageButton* b = pick ? pick() : nullptr) b->GrabFocus();
        else v->_FocusInitial();
        Engine::CallNextFrame([self] {
            if (CarriageSelectorView* w = self.Get()) w->_SuppressSound = false;
        });
    });
}

void CarriageSelectorView::_PlaySound(const char* sound) const {
    if (!_SuppressSound) Sounds::PlayUISoundEffect(sound);
}

void CarriageSelectorView::_ShowInPanel(TrainCarriage* carriage) {
    if (!Info) return;
    // The panel doesn't refresh itself, so Update must follow SetCarriage. The white modulate
    // undoes the transparency set in Ready or left by a confirmed destroy.
    Info->SetCarriage(carriage);
    Info->Update();
    Info->SetModulate(Engine::Colors::White);
}

void CarriageSelectorView::_OnButtonFocused(CarriageButton* button) {
    _PlaySound(Sounds::MenuChangeOption);
    if (_IsSwapMode) return; // the panel keeps showing the swap's source
    const Train* train = Global::Player();
    // Guards the array access below. With a Count() of 4, indices 1 to 3 pass; the engine's 0 and
    // an index past a shortened train do not.
    if (!train || button->CarriageIndex <= 0 || button->CarriageIndex >= train->Count()) return;
    _ShowInPanel(train->Carriages[static_cast<std::size_t>(button->CarriageIndex)]);
}

// ---- choosing and swapping ----

void CarriageSelectorView::SetIsSwapMode(bool on) {
    // Changes only the title and the frame. The source button's own swap look is switched by
    // _SelectCarriage and CancelSwapMode.
    if (_IsSwapMode == on) return;
    _IsSwapMode = on;
    if (Title) {
        if (on) {
            // Upper-casing has to work on the translated words, so the translation comes first.
            Title->SetText(Engine::TextUtf::ToUpper(Engine::Tr("SWAP_CARRIAGE")));
            Title->AddThemeColorOverride("font_color", SwapTitleColor);
        } else {
            Title->SetText(TRKEY("SELECT_CARRIAGE"));
            Title->AddThemeColorOverride("font_color", _TitleThemeColor);
        }
    }
    if (SwapFrame) SwapFrame->SetVisible(on);
}

void CarriageSelectorView::CancelSwapMode(bool play_sound) {
    // Has to run before the flag is cleared below; without an active swap there is nothing to
    // cancel and no sound.
    if (_IsSwapMode && play_sound) _PlaySound(Sounds::MenuCancelOption);
    SetIsSwapMode(false);
    // Done even when swap mode was off, because a tap in touch mode stores a source without
    // turning the mode on.
    if (CarriageButton* source = _FocusedCarriageButton.Get()) {
        source->SetIsSwapMode(false);
        _FocusedCarriageButton.Reset();
    }
}

void CarriageSelectorView::_OnButtonPressed(CarriageButton* button) { _SelectCarriage(button); }

void CarriageSelectorView::_SelectCarriage(CarriageButton* button) {
    // Index and details are copied up front, since a swap below rebuilds the list and queues this
    // button for freeing.
    const int index = button->CarriageIndex;
    _LastIdxSelected = index;
    const CarriageDetails details = button->CarriageData().value_or(CarriageDetails{});
    if (_IsSwapMode) {
        const CarriageButton* source = _FocusedCarriageButton.Get();
        const int from = source ? source->CarriageIndex : -1;
        const int to = index;
        // Both ends must be carriages behind the engine, and different ones. From 2 to 4 swaps; 2
        // to 2, a press on the source itself, does not, and neither does a source that is gone,
        // which counts as -1.
        const bool swapped = from > 0 && from != to && to > 0;
        if (swapped) {
            _PlaySound(Sounds::MenuSelectOption);
            // Set after the select sound, which would otherwise be muted too. It also silences the
            // CancelSwapMode call below.
            _SuppressSound = true;
            if (Train* train = Global::Player()) {
                // The match answers a swap on the map with a sound and a map focus of its own;
                // here the manager's press is the swap's one sound.
                const bool wasSuppressed = Sounds::IsSoundSuppressed;
                Sounds::SetSoundSuppressed(true);
                train->SwapCarriagesByIndex(from, to);
                // Puts back the earlier value instead of false, so a suppression begun elsewhere
                // stays in force.
                Sounds::SetSoundSuppressed(wasSuppressed);
            }
            Refresh();
            _LastIdxSelected = to;
            Engine::WeakRef<CarriageSelectorView> self(this);
            // The focus follows the moved carriage: after swapping 2 with 4, the one that was at 2
            // is found at button 4.
            _RefocusNextFrame([self, to]() -> CarriageButton* {
                CarriageSelectorView* v = self.Get();
                return v ? v->ButtonAt(to) : nullptr;
            });
        }
        // Ends the mode whether or not a swap took place, so a press on the source only lets go of
        // it.
        CancelSwapMode(swapped);
    } else if (index > 0) {
        // With mouse, keys or controller the first press already starts a swap. In touch mode a
        // tap only records the source, and a drag turns the mode on.
        if (!InTouchMode()) {
            SetIsSwapMode(true);
            button->SetIsSwapMode(true);
        }
        _FocusedCarriageButton = Engine::WeakRef<CarriageButton>(button);
        _PlaySound(Sounds::MenuSelectOption);
    }
    // Sent for each selection, including one that completes or cancels a swap. The details are
    // those the button had before the swap.
    CarriageSelected.Emit(details, index);
}

// ---- drag and drop ----

void CarriageSelectorView::_OnDragStart(CarriageButton* button) {
    _LastIdxSelected = button->CarriageIndex;
    const bool touch = InTouchMode();
    // With a mouse, a drag that starts while another carriage is chosen keeps that one as the
    // source.
    if (!_IsSwapMode || touch) _SelectCarriage(button);
    if (touch) {
        // Must follow _SelectCarriage: with the mode already on, that call would take this button
        // for the swap's target instead of storing it as the source.
        SetIsSwapMode(true);
        button->StartSwapMode();
    }
}

void CarriageSelectorView::_OnDragDropped(CarriageButton* button) {
    _LastIdxSelected = button->CarriageIndex;
    const bool touch = InTouchMode();
    // Turned on here so that _SelectCarriage takes its swap branch, with the stored source as one
    // end and this button as the other.
    if (touch) SetIsSwapMode(true);
    if (_IsSwapMode) _SelectCarriage(button);
    // A swap has queued this button for freeing by now, but it lives until the end of the frame,
    // so the call still reaches it.
    if (touch) button->StopSwapMode();
}

void CarriageSelectorView::_OnDragEnd(CarriageButton* button) {
    _LastIdxSelected = button->CarriageIndex;
    const bool touch = InTouchMode();
    // In swap mode, a drag ending on the source gives equal indices and just cancels. In touch
    // mode with swap mode off, this stores the button as the source.
    if (_IsSwapMode || touch) _SelectCarriage(button);
    if (touch) button->StopSwapMode();
}

// ---- the panel's reactions ----

void CarriageSelectorView::_OnInfoDestroyed() {
    // The prompt's Yes has sounded already.
    CancelSwapMode(false);
    Refresh();
    Engine::WeakRef<CarriageSelectorView> self(this);
    _RefocusNextFrame([self]() -> CarriageButton* {
        CarriageSelectorView* v = self.Get();
        if (!v) return nullptr;
        // With no carriage left the initial focus is the close button.
        const int last = static_cast<int>(v->_Buttons.size());
        // Focus stays at the same place or moves to the new last carriage: with index 3 selected
        // and two left, it goes to 2. An index of -1, nothing selected yet, becomes 1. The test
        // for last > 0 also keeps clamp from getting an upper bound below its lower one.
        return last > 0 ? v->ButtonAt(std::clamp(v->_LastIdxSelected, 1, last)) : nullptr;
    });
}

void CarriageSelectorView::_OnInfoDestroyCanceled(TrainCarriage* carriage) {
    const Train* train = Global::Player();
    // Turned into an index right away, so the delayed pick never touches the carriage. A carriage
    // no longer in the train falls back to the initial focus.
    const int index = train && carriage ? train->IndexOf(carriage) : -1;
    Engine::WeakRef<CarriageSelectorView> self(this);
    _RefocusNextFrame([self, index]() -> CarriageButton* {
        CarriageSelectorView* v = self.Get();
        return v && index > 0 ? v->ButtonAt(index) : nullptr;
    });
}

void CarriageSelectorView::_OnInfoTargetingPopupClosed() {
    const Train* train = Global::Player();
    const TrainCarriage* carriage = Info ? Info->GetCarriage() : nullptr;
    // Found through the panel's carriage, as the signal brings none. The focus returns to that
    // carriage's button rather than staying with the closed list.
    const int index = train && carriage ? train->IndexOf(carriage) : -1;
    Engine::WeakRef<CarriageSelectorView> self(this);
    _RefocusNextFrame([self, index]() -> CarriageButton* {
        CarriageSelectorView* v = self.Get();
        return v && index > 0 ? v->ButtonAt(index) : nullptr;
    });
}

// ---- input ----

bool CarriageSelectorView::_PromptOpen() const {
    const Game* game = Game::Instance();
    if (!game || !game->MainCanvas) return false;
    // Looks at the direct children of the main canvas only; a prompt that is present but hidden
    // doesn't count.
    for (const Engine::Node* child : game->MainCanvas->GetChildren())
        if (const auto* prompt = dynamic_cast<const ModalPrompt*>(child); prompt && prompt->IsVisible()) return true;
    return false;
}

bool CarriageSelectorView::_TakesInput() const {
    // The panel's targeting list, while open, keeps the keys to itself.
    const bool listOpen = Info && Info->TargetingOptions && Info->TargetingOptions->GetPopup() &&
                          Info->TargetingOptions->GetPopup()->IsVisible();
    // Shared by Input and the right-click watcher, so both fall silent under the same conditions.
    return _Open && IsVisibleInTree() && !PlatformAPI::GetShouldIgnoreInputs() && !_PromptOpen() && !listOpen;
}

void CarriageSelectorView::Input(Engine::InputEvent& event) {
    // An event someone else has handled must not also close the manager.
    if (event.IsHandled() || !_TakesInput()) return;
    if (JustPressed(event, "ui_cancel")) {
        event.SetHandled();
        // Cancel works in two steps: the first press leaves swap mode, the next closes the
        // manager. The pause key below closes at once, even in the middle of a swap.
        if (_IsSwapMode) CancelSwapMode();
        else Close();
        return;
    }
    if (JustPressed(event, "pause_game")) {
        event.SetHandled();
        Close();
        return;
    }
    // The panel ignores its own keys while a dialog is open, and this is one: they come here.
    if (JustPressed(event, "destroy_carriage")) {
        event.SetHandled();
        // The key counts as handled even without a carriage, so it doesn't travel on to the match.
        if (Info && Info->GetCarriage()) Info->_OnDestroyButtonPressed();
        return;
    }
    if (JustPressed(event, "change_targeting")) {
        event.SetHandled();
        // ShowTargetingPopup does nothing for a carriage without a visible targeting list. Once
        // the list is open, _TakesInput turns further keys away until it closes.
        if (Info && Info->GetCarriage()) Info->ShowTargetingPopup();
        return;
    }
}
