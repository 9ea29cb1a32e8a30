// The hidden cheat menu; see CheatMenu.h.
#include "UI/Dialog/CheatMenu.h"

#include "Engine/Core/Deferred.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/StyleBox.h"
#include "Global/Cheats.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"

namespace {
const Log& Logger() {
    static const Log log("CheatMenu");
    return log;
}

// Ready finds the boxes and the button by the names given here, under Center/Panel/Column, so both
// places must change together.
std::unique_ptr<Engine::Node> BuildCheatMenu() {
    auto menu = std::make_unique<CheatMenu>();
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*menu);
    column->AddThemeConstantOverride("separation", 10);
    if (auto* panel = menu->GetNode<Engine::Control>("Center/Panel")) {
        if (Engine::StyleBoxPtr style = panel->GetThemeStylebox("panel", "PanelContainer")) {
            // The margin is set on a copy, so the style box obtained from the theme keeps its own
            // padding for other panels.
            Engine::StyleBoxPtr padded = style->Duplicate();
            padded->SetContentMarginAll(28);
            panel->AddThemeStyleboxOverride("panel", padded);
        }
    }
    if (auto* title = column->GetNode<Engine::Label>("Text")) {
        title->SetText("CHEAT_MENU_TITLE");
        title->SetFontSize(36);
        title->SetCustomMinimumSize({520, 0});
    }
    const std::pair<const char*, const char*> boxes[] = {{"InfiniteMoney", "CHEAT_INFINITE_MONEY"},
                                                         {"Immunity", "CHEAT_IMMUNITY"},
                                                         {"Tickets", "CHEAT_TICKETS"},
                                                         {"AllIn", "CHEAT_ALL_IN"}};
    // Adding a cheat takes more than a row here: it also needs its lookup and toggle entry in
    // Ready, a line in Update, a place in NavigationList and one in the accept loop of
    // HandleMenuInput.
    for (const auto& [name, text] : boxes) {
        auto* box = column->AddNew<Engine::CheckBox>(name, text);
        box->SetFocusMode(Engine::FocusMode::All);
        box->SetCustomMinimumSize({0, 56});
        box->AddThemeFontSizeOverride("font_size", 28);
    }
    auto* close = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetCustomMinimumSize({220, 64});
    close->AddThemeFontSizeOverride("font_size", 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
    return menu;
}
CLATTERMOOR_REGISTER_LAYOUT(CheatMenu::LayoutPath, BuildCheatMenu);
} // namespace

CheatMenu::CheatMenu() : ModalPrompt("CheatMenu") {}

CheatMenu* CheatMenu::Show(std::function<void()> on_closed) {
    return Open<CheatMenu>(
        LayoutPath, nullptr, [](const char* why) { Logger().Error("Cannot open the cheat menu: {}", why); },
        [&](CheatMenu& menu) { menu._OnClosed = std::move(on_closed); });
}

void CheatMenu::Ready() {
    const char* column = "Center/Panel/Column/";
    InfiniteMoney = GetNode<Engine::CheckBox>(std::string(column) + "InfiniteMoney", true);
    Immunity = GetNode<Engine::CheckBox>(std::string(column) + "Immunity", true);
    Tickets = GetNode<Engine::CheckBox>(std::string(column) + "Tickets", true);
    AllIn = GetNode<Engine::CheckBox>(std::string(column) + "AllIn", true);
    CloseButton = GetNode<Engine::Button>(std::string(column) + "CloseButton", true);
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcessInput(true);

    ButtonSounds::PlayUISound(Sounds::CheatMenuOpened);
    // Shows the current flags before the toggle handlers are connected below.
    Update();
    // The first focus (on Close) is silent.
    _SuppressFocusSound = true;
    // The grab is deferred, so it happens after the FocusEntered handlers below are connected, and
    // that first event uses up the suppress flag.
    if (CloseButton) CloseButton->CallDeferredGrabFocus();

    // Pairs each box with the global flag it switches, so one handler serves them all and a change
    // takes effect at once, with no confirm step.
    const std::pair<Engine::CheckBox*, bool*> toggles[] = {{InfiniteMoney, &Cheats::InfiniteMoney},
                                                          {Immunity, &Cheats::Immunity},
                                                          {Tickets, &Cheats::Tickets},
                                                          {AllIn, &Cheats::AllInAlwaysAvailable}};
    for (const auto& [box, flag] : toggles) {
        if (!box) continue;
        box->SetToggleMode(true);
        // The init capture copies the pointer out of the structured binding, so the handler does
        // not depend on the loop variable.
        box->Toggled.Connect(this, [this, flag = flag](bool on) { OnToggled(flag, on); });
    }
    if (CloseButton) CloseButton->Pressed.Connect(this, [this] { Close(); });
    for (Engine::Control* control : NavigationList()) {
        if (!control) continue;
        control->FocusEntered.Connect(this, [this] { OnFocusEntered(); });
        control->MouseEntered.Connect(this, [this] { _SuppressFocusSound = true; });
        // The menu's own keys come before the control's (a box would take the accept action).
        control->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) { HandleMenuInput(*event); });
    }
    if (auto* background = GetNode<Engine::Control>("Background", true))
        background->GuiInputSignal.Connect(this, &CheatMenu::OnBackgroundInput);
}

// The order here is the order of up and down moves and should match the rows on screen. Entries
// are null when the layout lacks a control, so callers check each one.
std::array<Engine::Control*, 5> CheatMenu::NavigationList() const {
    return {InfiniteMoney, Immunity, Tickets, AllIn, CloseButton};
}

// Sets the boxes without their signal; otherwise a mere refresh would play the toggle sound and
// emit CheatToggled.
void CheatMenu::Update() {
    if (InfiniteMoney) InfiniteMoney->SetPressedNoSignal(Cheats::InfiniteMoney);
    if (Immunity) Immunity->SetPressedNoSignal(Cheats::Immunity);
    if (Tickets) Tickets->SetPressedNoSignal(Cheats::Tickets);
    if (AllIn) AllIn->SetPressedNoSignal(Cheats::AllInAlwaysAvailable);
}

// Nothing of the menu has the focus: the interface passed the keys on to here.
void CheatMenu::Input(Engine::InputEvent& event) { HandleMenuInput(event); }

// Reached both from the focused control's signal and from Input. The handled check keeps one key
// press from acting twice, which would move the focus two rows.
void CheatMenu::HandleMenuInput(Engine::InputEvent& event) {
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_up", false, true)) {
        event.SetHandled();
        // The pointer or a toggle may have left the flag set; clearing it makes a move by key
        // heard.
        _SuppressFocusSound = false;
        MoveFocus(-1);
    } else if (map.EventIsActionPressed(event, "ui_down", false, true)) {
        event.SetHandled();
        _SuppressFocusSound = false;
        MoveFocus(+1);
    } else if (map.EventIsActionPressed(event, "ui_cancel", false, true)) {
        event.SetHandled();
        Close();
    } else if (map.EventIsActionPressed(event, "ui_select", false, true)) {
        // Marked before acting, so the focused box does not also take the press and flip straight
        // back.
        event.SetHandled();
        Engine::Gui* gui = GetGui();
        Engine::Control* focus = gui ? gui->GetFocusOwner() : nullptr;
        if (focus && focus == CloseButton) {
            Close();
            return;
        }
        // SetPressed, unlike the call in Update, raises Toggled, so the flag, sound and signal
        // follow through OnToggled just as for a click.
        for (Engine::CheckBox* box : {InfiniteMoney, Immunity, Tickets, AllIn})
            if (box && focus == box) box->SetPressed(!box->IsPressed());
    }
}

// Moves without wrapping: with five entries, a step down from index 4 gives 5 and is dropped, as
// is a step up from 0. A null neighbour stops the move and is not skipped.
void CheatMenu::MoveFocus(int step) {
    const auto list = NavigationList();
    Engine::Gui* gui = GetGui();
    Engine::Control* focus = gui ? gui->GetFocusOwner() : nullptr;
    int at = -1;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i] && list[i] == focus) at = i;
    // With no entry focused, down enters the list at the first box and up does nothing.
    if (at < 0) {
        if (step > 0 && list[0]) list[0]->GrabFocus();
        return;
    }
    const int next = at + step;
    if (next < 0 || next >= int(list.size()) || !list[next]) return;
    list[next]->GrabFocus();
}

// Writes straight through the pointer into the matching Cheats flag before CheatToggled goes out,
// so listeners read the new value.
void CheatMenu::OnToggled(bool* flag, bool on) {
    *flag = on;
    _SuppressFocusSound = true;
    ButtonSounds::PlayUISound(on ? Sounds::MenuSelectOption : Sounds::MenuCancelOption);
    CheatToggled.Emit();
}

// The suppress flag silences a single focus change: the deferred step clears it in place of
// playing the sound. The weak reference covers a menu freed before that step runs.
void CheatMenu::OnFocusEntered() {
    // One step later: a toggle or the pointer in the same step still silences this change.
    Engine::CallDeferred([self = Engine::WeakRef<CheatMenu>(this)] {
        CheatMenu* menu = self.Get();
        if (!menu || menu->_Closed) return;
        if (menu->_SuppressFocusSound) menu->_SuppressFocusSound = false;
        else ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
    });
}

// Any mouse button's press on the background closes the menu; releases are ignored, so letting go
// of a button pressed earlier does nothing.
void CheatMenu::OnBackgroundInput(Engine::InputEvent* event) {
    const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(event);
    if (!button || !button->Pressed || _Closed) return;
    event->SetHandled();
    Close();
}

void CheatMenu::Close() {
    if (_Closed) return;
    // Set first, so a further Close, a late key or a pending focus sound finds the menu closed and
    // returns.
    _Closed = true;
    _SuppressFocusSound = true;
    ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    Hide();
    SetProcessInput(false);
    // Puts back the saved value and not plain false, so a dialog that was already open beneath
    // still counts as open.
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    // The callback runs before the Closed signal. Both can still use the menu, because QueueFree
    // only schedules the deletion.
    if (_OnClosed) _OnClosed();
    Closed.Emit();
}
