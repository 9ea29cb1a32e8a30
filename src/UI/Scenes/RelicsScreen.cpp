// The relic collection; see RelicsScreen.h.
#include "UI/Scenes/RelicsScreen.h"

#include <algorithm>
#include <tuple>

#include <fmt/format.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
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
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/RelicViewerButton.h"
#include "UI/Scenes/ScreenFrame.h"
#include "Util/TextUtil.h"

namespace {

const Log& Logger() {
    static const Log log("RelicsScreen");
    return log;
}

// Builds a row with the scrolling grid on the left and the description on the right, above the
// close button. The names form the paths that Ready looks up, so both have to change together. The
// grid starts empty; Refresh fills it.
std::unique_ptr<Engine::Node> BuildScreen() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto screen = std::make_unique<RelicsScreen>();
    auto* column = ScreenFrame::AddWithTitle(*screen, "RELICS_TITLE");
    auto* row = column->AddNew<Engine::HBoxContainer>("Row");
    row->SetMouseFilter(Engine::MouseFilter::Ignore);
    row->AddThemeConstantOverride("separation", 24);
    auto* scroll = row->AddNew<Engine::ScrollContainer>("ScrollContainer");
    scroll->SetCustomMinimumSize({phone ? 880.0f : 904.0f, phone ? 600.0f : 640.0f});
    // Without sideways scrolling the grid is held to the width of the scroll area, so the cells
    // wrap into further rows.
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    // Scrolls a cell into view when the focus reaches it by keyboard or controller.
    scroll->SetFollowFocus(true);
    scroll->SetMouseFilter(Engine::MouseFilter::Pass);
    auto* grid = scroll->AddNew<Engine::HFlowContainer>("RelicGrid");
    grid->SetHSizeFlags(Engine::SizeExpandFill);
    grid->SetMouseFilter(Engine::MouseFilter::Pass);
    grid->AddThemeConstantOverride("h_separation", 8);
    grid->AddThemeConstantOverride("v_separation", 8);
    auto* description = row->AddNew<Engine::RichTextLabel>("Description");
    // The text comes ready made from DescribeCell and is not a translation key.
    description->SetAutoTranslate(false);
    description->SetAutowrap(true);
    description->SetCustomMinimumSize({phone ? 440.0f : 480.0f, 0});
    description->AddThemeFontSizeOverride("normal_font_size", phone ? 30 : 26);
    auto* close = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetCustomMinimumSize({240, 64});
    close->AddThemeFontSizeOverride("font_size", 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
    return screen;
}
CLATTERMOOR_REGISTER_LAYOUT(RelicsScreen::RelicsScreenSceneResourcePath, BuildScreen);

} // namespace

RelicsScreen::RelicsScreen() : Engine::Control("RelicsScreen") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetZIndex(Global::Z_UIControl);
    SetProcessMode(Engine::ProcessMode::Always);
}

// Null when the layout can't be loaded or does not give a RelicsScreen; both cases log the same
// error. Otherwise the caller owns the screen until it is added to a parent.
std::unique_ptr<RelicsScreen> RelicsScreen::CreateScreen() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(RelicsScreenSceneResourcePath);
    std::unique_ptr<RelicsScreen> screen = layout ? layout->InstantiateAs<RelicsScreen>() : nullptr;
    if (!screen) Logger().Error("Failed to build the relics screen from '{}'", RelicsScreenSceneResourcePath);
    return screen;
}

void RelicsScreen::Ready() {
    ScrollArea = GetNode<Engine::ScrollContainer>("Center/Panel/Column/Row/ScrollContainer", true);
    Grid = GetNode<Engine::FlowContainer>("Center/Panel/Column/Row/ScrollContainer/RelicGrid", true);
    Description = GetNode<Engine::RichTextLabel>("Center/Panel/Column/Row/Description", true);
    CloseButton = GetNode<Engine::Button>("Center/Panel/Column/CloseButton", true);
    SetProcessInput(true);
    // Set before the watcher below is added, so that the first event it passes on already has a
    // container to scroll.
    Scroller.SetScrollContainer(ScrollArea);
    // Every pointer event reaches the scroller, wherever it lands and whoever takes it.
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher(
            [this](const Engine::InputEvent& event) {
                // The watcher is separate from Input, so the SetProcessInput(false) in Close is no
                // bar to it; it has to test for a closed or hidden screen itself.
                if (!_Closed && IsVisibleInTree() && !PlatformAPI::GetShouldIgnoreInputs()) Scroller.ProcessInput(event);
            },
            this);
    if (CloseButton) {
        // Focus on this button means that no cell has it, so the description of the last cell is
        // cleared.
        CloseButton->FocusEntered.Connect(this, [this] {
            if (!_SoundSuppressed) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
            if (Description) Description->SetText("");
        });
        CloseButton->Pressed.Connect(this, [this] { Close(true); });
    }
    // The cells are built before the focus is given and the flag is cleared last, so the screen
    // opens on the close button without a sound.
    Refresh();
    if (CloseButton) CloseButton->GrabFocus();
    _SoundSuppressed = false;
}

std::vector<std::string> RelicsScreen::SortedKeys(std::vector<std::string> keys) {
    using Rank = std::tuple<bool, bool, int, const std::string&>;
    // The last element is a reference to the key passed in, so a rank must not outlive the
    // comparison it is made for.
    auto rank = [](const std::string& key) -> Rank {
        const bool has = RelicDb::HasRelic(key);
        const RelicRarity rarity = RelicDb::GetRelicRarity(key);
        // false sorts before true, hence the negated tests. An owned Starting relic gives (false,
        // false, ...), an owned one of another rarity (false, true, ...), and a key without a
        // relic (true, ...), which puts it last. The key settles what is still equal.
        return {!has, rarity != RelicRarity::Starting, static_cast<int>(rarity), key};
    };
    std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    return keys;
}

// Empties the grid from the back and fills it anew, so pointers from an earlier GetCells are no
// longer valid after this call.
void RelicsScreen::Refresh() {
    if (!Grid) return;
    while (Grid->GetChildCount() > 0) (void)Grid->RemoveChild(Grid->GetChildren().back());
    std::vector<std::string> keys;
    for (const auto& [key, relic] : RelicDb::Relics()) keys.push_back(key);
    for (const std::string& key : SortedKeys(std::move(keys))) {
        std::unique_ptr<RelicViewerButton> cell = RelicViewerButton::Create();
        // A cell that can't be made is left out and the rest of the collection still shows.
        if (!cell) continue;
        cell->SetName("Relic_" + key);
        cell->SetKey(key);
        // Taken while `cell` still owns the object, since the pointer is moved into the grid
        // below. The handler holds this weak reference and so does not touch a cell that a later
        // Refresh has freed.
        Engine::WeakRef<RelicViewerButton> ref(cell.get());
        cell->FocusEntered.Connect(this, [this, ref] {
            ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
            if (RelicViewerButton* c = ref.Get(); c && Description) Description->SetText(DescribeCell(*c));
        });
        Grid->AddChild(std::move(cell));
    }
}

std::string RelicsScreen::DescribeCell(const RelicViewerButton& cell) {
    // The colour is looked up from the cell's key each time, and the blank line sets the name
    // apart from the description.
    return fmt::format("[color={}]{}[/color]\n\n{}", TextUtil::ColorToHex(RelicDb::GetRelicRarityColor(cell.GetKey())), cell.GetDisplayName(),
                       cell.GetFormattedDescription(true));
}

// The pointers belong to the grid and follow its display order. Children that are not relic cells
// are skipped, and without a grid the result is empty.
std::vector<RelicViewerButton*> RelicsScreen::GetCells() const {
    std::vector<RelicViewerButton*> cells;
    if (Grid)
        for (Engine::Node* n : Grid->GetChildren())
            if (auto* c = dynamic_cast<RelicViewerButton*>(n)) cells.push_back(c);
    return cells;
}

void RelicsScreen::Close(bool play_sound) {
    // Later calls do nothing, so the screen is queued for freeing once and Closed is emitted once.
    if (_Closed) return;
    _Closed = true;
    if (play_sound) ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    // Ends any scrolling still under way before the screen goes.
    Scroller.Stop();
    Hide();
    SetProcessInput(false);
    QueueFree();
    Closed.Emit();
}

void RelicsScreen::Input(Engine::InputEvent& event) {
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (Engine::InputMap::Get().EventIsActionPressed(event, "ui_cancel")) {
        // Marked before closing, so that the same press does not also close the hub underneath.
        event.SetHandled();
        Close(true);
    }
}
