// The base of the older dialogs that open as a modal window over the game: centred over a
// parent, closed by Escape or by losing the focus once it is safe to close, never closed by a
// key that arrived while the application was in the background, and driving the shell's modal
// background and dialog flag as it shows and hides (the flag is cleared on hiding, not put
// back). Subclasses open it with PopupCentered; it is freed when it hides.
// It is modal: while it shows, no press, click, touch, hover or wheel outside it reaches what
// lies behind it, and moving the focus by key or controller does not leave it. A press outside counts as the dialog losing the focus: it closes the dialog
// only when CloseOnFocusOut is set and it is safe to close.
#pragma once

#include "Engine/Core/Signal.h"
#include "Engine/UI/PanelContainer.h"

class BaseDialog : public Engine::PanelContainer {
public:
    explicit BaseDialog(std::string name = "BaseDialog");

    bool SafeToClose = false;
    bool EscToClose = true;
    bool CloseOnFocusOut = true;
    bool CloseOnAltTab = false;
    bool ToggleModalBackgroundVisibility = true;

    // Attaches the dialog to `parent` (the shell's root object by default), centres it on the
    // screen, shows it and gives it the focus. False when there is nowhere to attach it.
    bool PopupCentered(Engine::Node* parent = nullptr);
    // The window's close request: safe to close from now on; the dialog hides.
    virtual void RequestClose();

    // The application gained or lost the focus (the window service's notification).
    void OnApplicationFocusChanged(bool focused);

    Engine::Signal<> Closed;

    // A press landed outside the dialog (its modal blocker calls it).
    void OnPressOutside();

protected:
    void EnterTree() override;
    void Input(Engine::InputEvent& event) override;
    void GuiInput(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    void SetUp();
    void OnDialogFocusLost();

    bool _SetUpDone = false;
    bool _FreeOnHide = false;
    bool _WasShown = false;
};
