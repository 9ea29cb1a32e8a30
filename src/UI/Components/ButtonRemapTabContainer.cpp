// The keybinds tabs; see ButtonRemapTabContainer.h.
#include "UI/Components/ButtonRemapTabContainer.h"

#include "Engine/Core/Deferred.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/UI/Gui.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/ScrollContainer.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonRemapRow.h"
#include "UI/Components/ButtonSounds.h"

namespace {
const Log& Logger() {
    static const Log log("ButtonRemapTabContainer");
    return log;
}

// The array is indexed by int(InputType) in GetRows, so its order has to match that enum. It is
// also the order in which the pages are added, which makes Keyboard tab 0 and Controller tab 1,
// the numbers SetFocusedTab and GetFocusedTab rely on.
constexpr const char* TabNames[] = {"Keyboard", "Controller"};
constexpr const char* GroupNames[] = {"Group1", "Group2"};

// The node names given here are a contract: GetRows finds the rows again by the path page, "Rows",
// group, so renaming one of these nodes without the other side leaves GetRows with an empty list.
// Both pages get the same rows, and Ready later switches those of the controller page to their own
// type.
void AddTab(ButtonRemapTabContainer& container, const char* name) {
    auto* page = container.AddNew<Engine::ScrollContainer>(name);
    page->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    page->SetFollowFocus(true);
    auto* column = page->AddNew<Engine::VBoxContainer>("Rows");
    column->SetHSizeFlags(Engine::SizeExpandFill);
    column->AddThemeConstantOverride("separation", 28);
    const auto addGroup = [&](const char* group, const auto& actions) {
        auto* rows = column->AddNew<Engine::VBoxContainer>(group);
        rows->AddThemeConstantOverride("separation", 6);
        for (const std::string_view action : actions) {
            // The action doubles as the row's node name, which LinkGroups uses to build its focus
            // paths.
            auto* row = rows->AddNew<ButtonRemapRow>(std::string(action));
            row->SetAction(std::string(action));
        }
    };
    addGroup(GroupNames[0], ButtonRemapTabContainer::FirstGroupActions);
    addGroup(GroupNames[1], ButtonRemapTabContainer::SecondGroupActions);
}

std::unique_ptr<Engine::Node> BuildContainer() {
    auto container = std::make_unique<ButtonRemapTabContainer>();
    container->GetTabBar()->AddThemeFontSizeOverride("font_size", PlatformAPI::IsUsingPhone() ? 40 : 26);
    for (const char* tab : TabNames) AddTab(*container, tab);
    return container;
}
CLATTERMOOR_REGISTER_LAYOUT(ButtonRemapTabContainer::LayoutPath, BuildContainer);
} // namespace

ButtonRemapTabContainer::ButtonRemapTabContainer(std::string name) : Engine::TabContainer(std::move(name)) {
    SetProcessMode(Engine::ProcessMode::Always);
}

std::unique_ptr<ButtonRemapTabContainer> ButtonRemapTabContainer::Create() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    // A missing layout and a layout that yields no container of this type both end as null here,
    // so the single check below covers the two.
    std::unique_ptr<ButtonRemapTabContainer> container = layout ? layout->InstantiateAs<ButtonRemapTabContainer>() : nullptr;
    if (!container) Logger().Error("Cannot make the keybinds tabs: its layout failed");
    return container;
}

// Looks the group up by path, for example "Controller/Rows/Group2" for the controller tab and
// group 1. Group 0 is the first group and every other number means the second. A path that finds
// no node gives an empty list, and children that are not rows are skipped.
std::vector<ButtonRemapRow*> ButtonRemapTabContainer::GetRows(RemapButton::InputType tab, int group) const {
    std::vector<ButtonRemapRow*> rows;
    const std::string path = std::string(TabNames[int(tab)]) + "/Rows/" + GroupNames[group == 0 ? 0 : 1];
    if (Engine::Node* parent = GetNode(path, true))
        for (Engine::Node* child : parent->GetChildren())
            if (auto* row = dynamic_cast<ButtonRemapRow*>(child)) rows.push_back(row);
    return rows;
}

// Collects the buttons afresh on each call, keyboard tab before controller tab and menu group
// before gameplay group. With a button in every row that makes 2 x (6 + 11) = 34; rows without one
// are left out.
std::vector<RemapButton*> ButtonRemapTabContainer::GetAllButtons() const {
    std::vector<RemapButton*> buttons;
    for (const auto tab : {RemapButton::InputType::Keyboard, RemapButton::InputType::Controller})
        for (int group = 0; group < 2; ++group)
            for (ButtonRemapRow* row : GetRows(tab, group))
                if (row->GetButton()) buttons.push_back(row->GetButton());
    return buttons;
}

// The order matters: the tab is chosen before TabChanged is connected, so this first choice does
// not reach OnTabChanged, and the sounds are released only by the OnVisibilityChanged call at the
// end.
void ButtonRemapTabContainer::Ready() {
    Engine::TabContainer::Ready();
    SetTabTitle(0, "UI_REMAP_TAB_KEYBOARD");
    SetTabTitle(1, "UI_REMAP_TAB_CONTROLLER");
    if (PlatformAPI::Instance()) FollowInputDevice();
    LinkGroups(RemapButton::InputType::Keyboard);
    LinkGroups(RemapButton::InputType::Controller);
    // Tabbed screens step their tabs by the tab-switch actions, without wrapping around.
    SetSwitchActions("switch_tab_left", "switch_tab_right");
    TabChanged.Connect(this, [this](int) { OnTabChanged(); });
    // The controller tab's rows read their bindings as controller rows from the start, so
    // their committed bindings are the ones in force as the dialog opens.
    for (int group = 0; group < 2; ++group)
        for (ButtonRemapRow* row : GetRows(RemapButton::InputType::Controller, group)) row->SetType(RemapButton::InputType::Controller);
    for (RemapButton* button : GetAllButtons()) {
        button->FocusEntered.Connect(this, [this, button] { OnButtonFocusEntered(button); });
        // Clearing the flag makes the next arrival of the focus audible again.
        button->FocusExited.Connect(this, [button] { button->Focused = false; });
        button->Pressed.Connect(this, [this, button] { OnButtonPressed(button); });
    }
    // SoundSuppressed starts out true and its release is scheduled in OnVisibilityChanged, so a
    // container that is already visible when it becomes ready needs this call.
    OnVisibilityChanged();
}

// Joins the two groups in both directions, for the arrow keys and for next/previous. The paths
// start at the button that holds them: from the last menu row the target is
// "../../../Group2/pause_game/" followed by the button's name. If a group is empty or either
// button is absent, nothing is linked.
void ButtonRemapTabContainer::LinkGroups(RemapButton::InputType tab) {
    const std::vector<ButtonRemapRow*> first = GetRows(tab, 0);
    const std::vector<ButtonRemapRow*> second = GetRows(tab, 1);
    if (first.empty() || second.empty()) return;
    RemapButton* last = first.back()->GetButton();
    RemapButton* next = second.front()->GetButton();
    if (!last || !next) return;
    // Button -> row -> group -> the tab's column.
    const std::string toNext = std::string("../../../") + GroupNames[1] + "/" + second.front()->GetName() + "/" + next->GetName();
    const std::string toLast = std::string("../../../") + GroupNames[0] + "/" + first.back()->GetName() + "/" + last->GetName();
    last->SetFocusNeighbor(Engine::SideBottom, toNext);
    last->SetFocusNext(toNext);
    next->SetFocusNeighbor(Engine::SideTop, toLast);
    next->SetFocusPrevious(toLast);
}

// Only a controller selects the controller tab; touch and every other device get the keyboard tab.
void ButtonRemapTabContainer::FollowInputDevice() {
    const PlatformAPI* platform = PlatformAPI::Instance();
    if (!platform) return;
    SetFocusedTab(platform->GetCurrentInputDeviceType() == InputDeviceType::Controller ? RemapButton::InputType::Controller
                                                                                         : RemapButton::InputType::Keyboard);
}

void ButtonRemapTabContainer::OnVisibilityChanged() {
    if (!IsNodeReady() && !IsInsideTree()) return;
    if (!IsVisibleInTree() || !PlatformAPI::Instance()) {
        // Hiding the tabs mutes them again, so the next opening starts silent.
        SoundSuppressed = true;
        return;
    }
    // The old value is put back rather than a plain false, because on an opening the silence has
    // to last through the deferred focus grab below.
    const bool wasSuppressed = SoundSuppressed;
    SoundSuppressed = true; // the tab that follows the device makes no sound
    FollowInputDevice();
    SoundSuppressed = wasSuppressed;
    const InputDeviceType device = PlatformAPI::Instance()->GetCurrentInputDeviceType();
    // The grab waits a frame and holds only a weak reference, since the dialog may be closed or
    // freed by then. The device is captured now, so the row that gets the focus belongs to the tab
    // chosen at the opening.
    Engine::CallNextFrame([self = Engine::WeakRef<ButtonRemapTabContainer>(this), device] {
        ButtonRemapTabContainer* container = self.Get();
        if (!container || !container->IsVisibleInTree()) return;
        // With touch no button is given the focus.
        if (device != InputDeviceType::Touch) {
            const auto tab = device == InputDeviceType::Controller ? RemapButton::InputType::Controller : RemapButton::InputType::Keyboard;
            const std::vector<ButtonRemapRow*> rows = container->GetRows(tab, 0);
            if (!rows.empty() && rows.front()->GetButton()) {
                // The first focus of the opening is silent.
                rows.front()->GetButton()->Focused = true;
                rows.front()->GetButton()->GrabFocus();
            }
        }
        // The silence is lifted one frame after the grab, so that focus handling caused by the
        // grab stays quiet. If the tabs were hidden meanwhile, they stay muted.
        Engine::CallNextFrame([self] {
            if (ButtonRemapTabContainer* c = self.Get(); c && c->IsVisibleInTree()) c->SoundSuppressed = false;
        });
    });
}

bool ButtonRemapTabContainer::HasPendingChanges() const {
    for (RemapButton* button : GetAllButtons())
        if (button->HasPendingInputEvent()) return true;
    return false;
}

bool ButtonRemapTabContainer::SaveChanges() {
    bool saved = false;
    // The call stands to the left of || on purpose: with the operands swapped, the first button
    // that saved something would stop the remaining ones from being saved. The result is true when
    // at least one button reports a save.
    for (RemapButton* button : GetAllButtons()) saved = button->SaveChanges() || saved;
    return saved;
}

void ButtonRemapTabContainer::CancelChanges() {
    for (RemapButton* button : GetAllButtons()) button->CancelChanges();
}

RemapButton::InputType ButtonRemapTabContainer::GetFocusedTab() const {
    // Any index other than 1 reads as the keyboard tab.
    return GetCurrentTab() == 1 ? RemapButton::InputType::Controller : RemapButton::InputType::Keyboard;
}

void ButtonRemapTabContainer::SetFocusedTab(RemapButton::InputType tab) { SetCurrentTab(tab == RemapButton::InputType::Controller ? 1 : 0); }

void ButtonRemapTabContainer::OnTabChanged() {
    PlaySound(Sounds::MenuChangeOption);
    // The focus was on the page that went away: it goes to the new page's first row, quietly.
    Engine::Gui* gui = GetGui();
    if (!gui || Engine::ControllerGlyphs::Get().IsTouchMode()) return;
    // A focus that still sits on a visible control is left where it is.
    if (Engine::Control* focus = gui->GetFocusOwner(); focus && focus->IsVisibleInTree()) return;
    const std::vector<ButtonRemapRow*> rows = GetRows(GetFocusedTab(), 0);
    if (rows.empty() || !rows.front()->GetButton()) return;
    // Focused is set before the grab because OnButtonFocusEntered takes a flag that is already
    // true as the sign to play nothing.
    rows.front()->GetButton()->Focused = true;
    rows.front()->GetButton()->GrabFocus();
}

// Focused serves as both record and mute: whoever moves the focus quietly sets it beforehand,
// while a move by the player finds it false and sounds once.
void ButtonRemapTabContainer::OnButtonFocusEntered(RemapButton* button) {
    if (!IsVisibleInTree() || button->Focused) return;
    button->Focused = true;
    PlaySound(Sounds::MenuChangeOption);
}

void ButtonRemapTabContainer::OnButtonPressed(RemapButton* button) {
    // The select sound marks the start of a capture; a press that leaves the button not capturing
    // is silent.
    if (button->IsCapturing()) PlaySound(Sounds::MenuSelectOption);
}

void ButtonRemapTabContainer::PlaySound(const char* sound) const {
    // Two switches apply: this container's own flag, and the shared one that ButtonSounds checks
    // before playing.
    if (!SoundSuppressed) ButtonSounds::PlayUISound(sound);
}
