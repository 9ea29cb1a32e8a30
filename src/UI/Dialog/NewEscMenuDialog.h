// The pause menu of a run: an overlay over the match that pauses the world (unless told not to)
// and marks a dialog open while it shows. Five entries: Resume, Options, Cash out and quit,
// Save and quit to menu, Save and quit game.
//
// Whenever the menu hides while no sub-window of its own is open, the dialog mark is cleared
// and the world unpaused if the menu paused it; so every way out (Resume, the close keys, an
// entry that leaves the run) leaves both as a closed menu should. An options dialog or a
// question opened by the menu is a sub-window: the menu hides and ignores input until it has
// closed, then shows again. Cash out asks the cash-out question; the two save entries ask a
// yes/no question once the run has started (before it, Save and quit to menu leaves at once).
// Save and quit game is absent on phones and in web builds. Main thread only; the menu keeps
// working while the world is paused.
#pragma once

#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Button;
class InputEvent;
}
class UISFXPlayer;

class NewEscMenuDialog : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/NewEscMenuDialog";

    NewEscMenuDialog();

    // Attaches a new pause menu to the running match (the main interface layer without one),
    // pausing the world unless told not to. The open menu when one is already open; null, with
    // an error line, when there is nowhere to show it.
    static NewEscMenuDialog* Show(bool pause_game = true);
    // The open pause menu, if any.
    static NewEscMenuDialog* Current();

    // Frees and hides the menu (which clears the dialog mark and unpauses), plays the closing
    // sound and emits Closed.
    void Close();

    // True while an options dialog or a question the menu opened stands in front of it.
    bool SubWindowOpened = false;

    Engine::Button* ResumeButton = nullptr;
    Engine::Button* OptionsButton = nullptr;
    Engine::Button* CashOutAndQuitGameButton = nullptr;
    Engine::Button* SaveAndQuitToMenuButton = nullptr;
    Engine::Button* SaveAndQuitGameButton = nullptr;

    UISFXPlayer* ChangeSound = nullptr;
    UISFXPlayer* SelectSound = nullptr;
    UISFXPlayer* OpenSound = nullptr;
    UISFXPlayer* CloseSound = nullptr;

    // The entries in their order.
    std::vector<Engine::Button*> Entries() const;

    Engine::Signal<> Closed;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;
    // Reached from the focused entry before the interface moves the focus.
    void GuiInput(Engine::InputEvent& event) override;

private:
    void OnVisibilityChanged();
    // Runs before the interface moves the focus, so the sounds see the focus as it was.
    void WatchInput(const Engine::InputEvent& event);
    bool TakesInput() const;
    void OpenSubWindow();
    void CloseSubWindow(Engine::Button* focus = nullptr);
    // Hides the menu for good (the run is being left): the hide clears the mark and unpauses.
    void Leave();

    void OnResume();
    void OnOptions();
    void OnCashOut();
    void OnSaveAndQuitToMenu();
    void OnSaveAndQuitGame();

    bool _PauseGame = true;
    bool _Closed = false;
    bool _Left = false;
};
