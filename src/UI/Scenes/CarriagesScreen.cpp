// The carriage collection; see CarriagesScreen.h.
#include "UI/Scenes/CarriagesScreen.h"

#include <algorithm>
#include <tuple>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/FlowContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Game.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/CarriageSelectorButton.h"
#include "UI/Components/CarriageViewPopup.h"
#include "UI/Scenes/ScreenFrame.h"

namespace {

// Builds the carriage collection and runs it from opening to closing. Show instantiates the
// registered layout, stores an optional key and adds the screen to a parent; Ready then finds the
// nodes by path, fills the grid through Refresh and opens the popup of the stored key. A press on
// a known cell leads to ShowCarriage, and the popup's arrows lead back into it with a neighbour's
// key. _SuppressSound mutes the focus moves the code makes itself, from opening until the first
// deferred call and while a popup is up. _Closed makes closing a one-time step.
const Log& Logger() {
    static const Log log("CarriagesScreen");
    return log;
}

// Node names here are a contract with Ready, which finds each one by its path under
// "Center/Panel/Column". Renaming or moving a node means changing that path too.
std::unique_ptr<Engine::Node> BuildScreen() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto screen = std::make_unique<CarriagesScreen>();
    auto* column = ScreenFrame::AddWithTitle(*screen, "CARRIAGES_TITLE");
    auto* scroll = column->AddNew<Engine::ScrollContainer>("ScrollContainer");
    scroll->SetCustomMinimumSize(phone ? Engine::Vector2{1196, 560} : Engine::Vector2{1090, 480});
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    scroll->SetFollowFocus(true);
    scroll->SetMouseFilter(Engine::MouseFilter::Pass);
    auto* grid = scroll->AddNew<Engine::HFlowContainer>("CarriageGrid");
    grid->SetHSizeFlags(Engine::SizeExpandFill);
    grid->SetMouseFilter(Engine::MouseFilter::Pass);
    grid->AddThemeConstantOverride("h_separation", 8);
    grid->AddThemeConstantOverride("v_separation", 8);
    auto* strip = column->AddNew<Engine::PanelContainer>("NameStrip");
    auto stripStyle = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.16f, 0.17f, 0.21f, 1.0f));
    stripStyle->SetCornerRadiusAll(6);
    stripStyle->SetContentMarginAll(10);
    strip->AddThemeStyleboxOverride("panel", stripStyle);
    strip->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* name = strip->AddNew<Engine::RichTextLabel>("NameLabel");
    // The label receives finished display names from the cells, not translation keys.
    name->SetAutoTranslate(false);
    name->SetFitContent(true);
    name->SetCustomMinimumSize({0, 40});
    name->AddThemeFontSizeOverride("normal_font_size", 30);
    auto* close = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetCustomMinimumSize({240, 64});
    close->AddThemeFontSizeOverride("font_size", 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
    return screen;
}
// Show asks the resource loader for this same path, so BuildScreen runs for each screen that is
// instantiated from the layout.
CLATTERMOOR_REGISTER_LAYOUT(CarriagesScreen::LayoutPath, BuildScreen);

// True for "ui_accept" or the left mouse button going down; a release or another button does not
// count. Refresh needs it for disabled cells, which emit no Pressed.
bool IsPress(const Engine::InputEvent& event) {
    if (Engine::InputMap::Get().EventIsActionPressed(event, "ui_accept")) return true;
    const auto* click = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
    return click && click->Pressed && click->ButtonIndex == Engine::MouseButton::Left;
}

} // namespace

CarriagesScreen::CarriagesScreen() : Engine::Control("CarriagesScreen") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetZIndex(Global::Z_UIControl);
    SetProcessMode(Engine::ProcessMode::Always);
}

// Returns null, after logging, when there is no parent or the layout cannot be built. `on_closed`
// is then never called, so the caller has to undo its own preparations, as
// CollectionsScreen::ShowCarriages does.
CarriagesScreen* CarriagesScreen::Show(const std::string& key, std::function<void()> on_closed, Engine::Node* parent) {
    if (!parent)
        if (Game* game = Game::Instance()) parent = game->MainCanvas;
    if (!parent) {
        Logger().Error("No layer to show the carriages screen on");
        return nullptr;
    }
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CarriagesScreen> made = layout ? layout->InstantiateAs<CarriagesScreen>() : nullptr;
    if (!made) {
        Logger().Error("Failed to build the carriages screen from '{}'", LayoutPath);
        return nullptr;
    }
    // Set before the screen joins the tree, because Ready consumes it.
    made->_PendingKey = key;
    if (on_closed) made->Closed.Connect([on_closed = std::move(on_closed)] { on_closed(); });
    return static_cast<CarriagesScreen*>(parent->AddChild(std::move(made)));
}

// The order matters: nodes first, then the muted filling and focusing, then _Ready, and the
// pending popup last, since it needs both the cells and _Ready.
void CarriagesScreen::Ready() {
    ScrollArea = GetNode<Engine::ScrollContainer>("Center/Panel/Column/ScrollContainer", true);
    Grid = GetNode<Engine::FlowContainer>("Center/Panel/Column/ScrollContainer/CarriageGrid", true);
    NameStrip = GetNode<Engine::Control>("Center/Panel/Column/NameStrip", true);
    NameLabel = GetNode<Engine::RichTextLabel>("Center/Panel/Column/NameStrip/NameLabel", true);
    CloseButton = GetNode<Engine::Button>("Center/Panel/Column/CloseButton", true);
    SetProcessInput(true);
    if (NameStrip && PlatformAPI::IsUsingPhone()) NameStrip->Hide();
    Scroller.SetScrollContainer(ScrollArea);
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher(
            [this](const Engine::InputEvent& event) {
                // While a popup is up, drags are ignored, so the grid behind it stays where it is.
                if (!_Closed && !_Popup.IsValid() && IsVisibleInTree() && !PlatformAPI::GetShouldIgnoreInputs()) Scroller.ProcessInput(event);
            },
            this);
    if (CloseButton) {
        CloseButton->Pressed.Connect(this, [this] { Close(); });
        CloseButton->FocusEntered.Connect(this, [this] { PlaySound(Sounds::MenuChangeOption); });
    }
    _SuppressSound = true;
    Refresh();
    FocusInitial();
    // Must precede the pending key below: until it is set, ShowCarriage only stores the key and
    // returns.
    _Ready = true;
    // Sounds come back after the opening has settled. With a popup already open they stay muted,
    // and the popup's Closed handler turns them on instead. The weak reference covers a screen
    // freed before the call runs.
    Engine::CallDeferred([self = Engine::WeakRef<CarriagesScreen>(this)] {
        if (CarriagesScreen* screen = self.Get(); screen && !screen->_Popup.IsValid()) screen->_SuppressSound = false;
    });
    if (!_PendingKey.empty()) {
        const std::string key = std::move(_PendingKey);
        _PendingKey.clear();
        // An unknown or locked key is dropped without a message, and the plain grid stays open.
        if (CarriageSelectorButton* cell = GetCarriageSelectorButtonByKey(key); cell && cell->IsUnlockedAndSeen()) ShowCarriage(key);
    }
}

void CarriagesScreen::PlaySound(const char* sound) const {
    if (!_SuppressSound) ButtonSounds::PlayUISound(sound);
}

void CarriagesScreen::SortRecords(std::vector<CarriageDetails>& records) {
    // The tuple compares field by field, and false sorts before true. With equal Quality, a
    // rollable "b" comes before a merge-only "a"; a lower Quality value comes before both. The key
    // is held by reference, so comparing copies no strings.
    auto rank = [](const CarriageDetails& d) { return std::tuple<int, bool, const std::string&>(static_cast<int>(d.Quality), d.IsMergeOnly, d.Key); };
    std::sort(records.begin(), records.end(), [&](const CarriageDetails& a, const CarriageDetails& b) { return rank(a) < rank(b); });
}

void CarriagesScreen::Clear() {
    if (!Grid) return;
    while (Grid->GetChildCount() > 0) (void)Grid->RemoveChild(Grid->GetChildren().back());
}

// Rebuilds all cells from TrainDb, so cell pointers taken earlier must not be kept across a call.
// A cell that cannot be created is skipped and the rest still appear.
void CarriagesScreen::Refresh() {
    Clear();
    if (!Grid) return;
    std::vector<CarriageDetails> records;
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) records.push_back(CarriageDetails::FromKey(row.Key, 1));
    SortRecords(records);
    for (CarriageDetails& record : records) {
        std::unique_ptr<CarriageSelectorButton> cell = CarriageSelectorButton::Create();
        if (!cell) continue;
        // The name has to be built before the next line moves the record, and its Key with it,
        // into the cell.
        cell->SetName("Carriage_" + record.Key);
        cell->SetStoredCarriage(std::move(record));
        // Taken while `cell` still owns the object; it is empty after the AddChild below. The
        // handlers hold this weak reference and do nothing once the cell is gone.
        Engine::WeakRef<CarriageSelectorButton> ref(cell.get());
        cell->FocusEntered.Connect(this, [this, ref] {
            PlaySound(Sounds::MenuChangeOption);
            if (CarriageSelectorButton* c = ref.Get(); c && NameLabel) NameLabel->SetText(c->GetColorFormattedDisplayName());
        });
        cell->MouseEntered.Connect(this, [ref] {
            // Hovering moves the focus, so mouse and keyboard share the FocusEntered handler for
            // the sound and the name strip. A cell that already has the focus is left alone.
            if (CarriageSelectorButton* c = ref.Get(); c && !c->HasFocus()) c->GrabFocus();
        });
        cell->Pressed.Connect(this, [this, ref] {
            CarriageSelectorButton* c = ref.Get();
            if (!c) return;
            PlaySound(Sounds::MenuSelectOption);
            // A cell that is enabled but not yet known still gives the select sound, but opens
            // nothing.
            if (c->IsUnlockedAndSeen()) ShowCarriage(c->GetKey());
        });
        // A disabled cell emits no press: its click or accept only sounds.
        cell->GuiInputSignal.Connect(this, [this, ref](Engine::InputEvent* event) {
            CarriageSelectorButton* c = ref.Get();
            // Enabled cells leave here, because their Pressed handler plays the sound already and
            // it would be heard twice.
            if (!c || !c->IsDisabled() || !event || PlatformAPI::GetShouldIgnoreInputs() || !IsPress(*event)) return;
            event->SetHandled();
            PlaySound(Sounds::MenuSelectOption);
        });
        Grid->AddChild(std::move(cell));
    }
}

std::vector<CarriageSelectorButton*> CarriagesScreen::GetCells() const {
    std::vector<CarriageSelectorButton*> cells;
    if (Grid)
        for (Engine::Node* n : Grid->GetChildren())
            if (auto* c = dynamic_cast<CarriageSelectorButton*>(n)) cells.push_back(c);
    return cells;
}

CarriageSelectorButton* CarriagesScreen::GetCarriageSelectorButtonByKey(const std::string& key) const {
    for (CarriageSelectorButton* cell : GetCells())
        if (cell->GetKey() == key) return cell;
    return nullptr;
}

// On phones nothing takes the focus. Elsewhere it starts on Close, not on a cell, so the name
// strip stays empty until a cell is focused.
void CarriagesScreen::FocusInitial() {
    if (!PlatformAPI::IsUsingPhone() && CloseButton) CloseButton->GrabFocus();
}

// Falls back to Close when the key has no cell, so keyboard and controller users are not left
// without a focus.
void CarriagesScreen::FocusByKey(const std::string& key) {
    if (PlatformAPI::IsUsingPhone()) return;
    if (CarriageSelectorButton* cell = GetCarriageSelectorButtonByKey(key)) cell->GrabFocus();
    else if (CloseButton) CloseButton->GrabFocus();
}

// Does not check that `key` itself is known: Ready and the cells' Pressed handler test that first,
// and the neighbours found below are known ones. A key without a cell is ignored.
void CarriagesScreen::ShowCarriage(const std::string& key, bool focus_left_button, bool focus_right_button) {
    if (!_Ready) {
        _PendingKey = key;
        return;
    }
    const std::vector<CarriageSelectorButton*> cells = GetCells();
    const auto at = std::find_if(cells.begin(), cells.end(), [&key](const CarriageSelectorButton* c) { return c->GetKey() == key; });
    if (at == cells.end()) return;
    std::string prev, next;
    // Walks left from the cell, stepping before reading, so the first cell simply finds nothing.
    // Given A known, B unknown, C known and D unknown, opening C yields prev = "A", and the loop
    // below leaves next empty.
    for (auto it = at; it != cells.begin();)
        if ((*--it)->IsUnlockedAndSeen()) {
            prev = (*it)->GetKey();
            break;
        }
    for (auto it = at + 1; it != cells.end(); ++it)
        if ((*it)->IsUnlockedAndSeen()) {
            next = (*it)->GetKey();
            break;
        }
    // Mutes the focus changes around the popup. Each way out must lift this again: the failure
    // branch does so at once, otherwise the popup's Closed handler does.
    _SuppressSound = true;
    std::unique_ptr<CarriageViewPopup> made = CarriageViewPopup::Create(key, prev, next);
    if (!made) {
        _SuppressSound = false;
        return;
    }
    // After a step to the right, the new popup focuses its right arrow, so repeated accepts keep
    // walking the same way; the left arrow mirrors this.
    made->NextPressed.Connect(this, [this](const std::string& k) { ShowCarriage(k, false, true); });
    made->PreviousPressed.Connect(this, [this](const std::string& k) { ShowCarriage(k, true, false); });
    made->Closed.Connect(this, [this, key] {
        // Focus returns to the cell of the carriage shown last, before the sounds are back on, so
        // the return is silent.
        FocusByKey(key);
        _SuppressSound = false;
    });
    auto* popup = static_cast<CarriageViewPopup*>(AddChild(std::move(made)));
    _Popup = popup;
    // An arrow is focused only if it has a neighbour to lead to; at the end of the row the popup
    // keeps its own choice of focus.
    if (focus_left_button && !popup->GetPreviousKey().empty() && popup->LeftArrow) popup->LeftArrow->GrabFocus();
    else if (focus_right_button && !popup->GetNextKey().empty() && popup->RightArrow) popup->RightArrow->GrabFocus();
}

void CarriagesScreen::Close() {
    if (_Closed) return;
    PlaySound(Sounds::MenuCancelOption);
    // Set before Closed is emitted, so a handler that calls Close again returns at once.
    _Closed = true;
    Scroller.Stop();
    Hide();
    SetProcessInput(false);
    QueueFree();
    Closed.Emit();
}

void CarriagesScreen::Input(Engine::InputEvent& event) {
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    // The open popup gets "ui_cancel" to itself; one that is closed but not yet freed no longer
    // blocks the screen.
    if (_Popup.IsValid() && !_Popup.Get()->IsClosed()) return;
    if (Engine::InputMap::Get().EventIsActionPressed(event, "ui_cancel")) {
        // Has to come before Close: that emits Closed, which shows and resumes the hub right away,
        // and the hub's Input skips this same press only because it is marked handled.
        event.SetHandled();
        Close();
    }
}
