#include "UI/Dialog/BaseDialog.h"

#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/OS/OS.h"
#include "Engine/UI/Gui.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"

BaseDialog::BaseDialog(std::string name) : Engine::PanelContainer(std::move(name)) { SetUp(); }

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
