#include "UI/Dialog/BaseDialog.h"

#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OS.h"
#include "Engine/UI/Gui.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"

namespace {
bool IsPress(const Engine::InputEvent& e) {
    if (auto* b = dynamic_cast<const Engine::InputEventMouseButton*>(&e))
        return b->Pressed && (b->ButtonIndex == Engine::MouseButton::Left || b->ButtonIndex == Engine::MouseButton::Right ||
                              b->ButtonIndex == Engine::MouseButton::Middle);
    if (auto* t = dynamic_cast<const Engine::InputEventScreenTouch*>(&e)) return t->Pressed;
    return false;
}

// Lies over the whole screen just under its dialog and takes every pointer event there, so
// nothing behind the dialog is pressed, hovered or scrolled. It takes no focus, so a press
// outside leaves the focus where it was inside the dialog.
class ModalBlocker : public Engine::Control {
public:
    explicit ModalBlocker(BaseDialog* owner) : Engine::Control("ModalBlocker"), _Owner(owner) {
        SetTopLevel(true);
        SetZIndex(-1); // under the dialog's own controls, above everything below the dialog
        SetMouseFilter(Engine::MouseFilter::Stop);
        SetFocusMode(Engine::FocusMode::None);
    }
    bool HasPoint(Engine::Vector2) const override { return true; }

protected:
    void GuiInput(Engine::InputEvent& event) override {
        AcceptEvent();
        if (IsPress(event)) _Owner->OnPressOutside();
    }

private:
    BaseDialog* _Owner; // its parent
};
} // namespace

BaseDialog::BaseDialog(std::string name) : Engine::PanelContainer(std::move(name)) {
    SetUp();
    auto* blocker = AddNew<ModalBlocker>(this);
    blocker->SetRect(Game::ScreenRect());
}

void BaseDialog::SetUp() {
    if (_SetUpDone) return;
    _SetUpDone = true;
    Engine::OS::Get().FocusChanged.Connect(this, &BaseDialog::OnApplicationFocusChanged);
    FocusExited.Connect(this, &BaseDialog::OnDialogFocusLost);
    // Modal over its parent: it takes every click on it and draws above the interface.
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetFocusMode(Engine::FocusMode::All);
    SetZIndex(Global::Z_UIModalBackground + 1);
}

void BaseDialog::EnterTree() {
    SetUp();
    SetProcessInput(true);
}

bool BaseDialog::PopupCentered(Engine::Node* parent) {
    if (!parent) parent = Game::Instance();
    if (!parent) {
        static const Log log("BaseDialog");
        log.Error("Cannot open the dialog '{}': no parent to attach it to", GetName());
        return false;
    }
    _FreeOnHide = true;
    if (!GetParent()) parent->AddChild(this);
    SetSize(GetCombinedMinimumSize());
    const Engine::Rect2 screen = Game::ScreenRect();
    SetPosition(screen.position + (screen.size - GetSize()) * 0.5f);
    Hide();
    Show();
    GrabFocus();
    return true;
}

void BaseDialog::RequestClose() {
    SafeToClose = true;
    Hide();
}

void BaseDialog::OnApplicationFocusChanged(bool focused) {
    if (!focused) {
        if (!CloseOnAltTab) SafeToClose = false;
    } else {
        SafeToClose = true;
    }
}

void BaseDialog::Input(Engine::InputEvent& event) {
    if (!IsVisible() || PlatformAPI::GetShouldIgnoreInputs() || !EscToClose) return;
    const auto* key = dynamic_cast<const Engine::InputEventKey*>(&event);
    if (!key) return;
    const bool escapeHeld = (key->Keycode == Engine::Key::Escape && key->Pressed) || Engine::Input::Get().IsKeyPressed(Engine::Key::Escape);
    if (!escapeHeld || !SafeToClose) return;
    event.SetHandled();
    RequestClose();
}

// Focus moves by key or controller stay inside the modal dialog: a move that would leave it
// is taken here, before the interface moves the focus.
void BaseDialog::GuiInput(Engine::InputEvent& event) {
    const Engine::Gui* gui = GetGui();
    const Engine::Control* focus = gui ? gui->GetFocusOwner() : nullptr;
    if (!IsVisible() || !focus || (focus != this && !IsAncestorOf(focus))) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    const auto pressed = [&](const char* action) { return map.HasAction(action) && map.EventIsActionPressed(event, action, true); };
    const Engine::Control* next = nullptr;
    if (pressed("ui_up")) next = focus->FindFocusNeighbor(Engine::SideTop);
    else if (pressed("ui_down")) next = focus->FindFocusNeighbor(Engine::SideBottom);
    else if (pressed("ui_left")) next = focus->FindFocusNeighbor(Engine::SideLeft);
    else if (pressed("ui_right")) next = focus->FindFocusNeighbor(Engine::SideRight);
    else if (pressed("ui_focus_next")) next = focus->FindNextFocus();
    else if (pressed("ui_focus_prev")) next = focus->FindPreviousFocus();
    else return;
    if (next && next != this && !IsAncestorOf(next)) AcceptEvent();
}

// A press outside is the dialog losing the focus, as it is for a window of its own.
void BaseDialog::OnPressOutside() { OnDialogFocusLost(); }

void BaseDialog::OnDialogFocusLost() {
    if (IsVisible() && CloseOnFocusOut && SafeToClose) RequestClose();
}

void BaseDialog::OnVisibilityChanged() {
    if (IsVisible()) {
        _WasShown = true;
        if (ToggleModalBackgroundVisibility) {
            Game::IsDialogOpen = true;
            Game::ShowModalBackground();
        }
        return;
    }
    if (!_WasShown) return;
    _WasShown = false;
    if (ToggleModalBackgroundVisibility) {
        Game::IsDialogOpen = false;
        Game::HideModalBackground();
    }
    // The key or click that closed the dialog does nothing behind it.
    if (Engine::Gui* gui = GetGui()) gui->AcceptCurrentEvent();
    Closed.Emit();
    if (_FreeOnHide) QueueFree();
}
