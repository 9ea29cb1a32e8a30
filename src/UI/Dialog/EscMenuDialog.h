// The older pause menu, a popup window over the match on the window dialog base: Resume,
// Options (the window options dialog), Exit to menu and Exit to desktop, each exit asked
// first. It drives the shell's modal background itself (the base's handling is off), shown
// while the window shows and hidden when it goes, except while a sub-window of its own (the
// options window or a question) is open in front of it; the window hides then and comes back
// when the sub-window closes. Exit to menu cashes the run out without the cash-out question;
// Exit to desktop records the run, saves the profile and erases the run save before quitting,
// so a quit run can be neither continued nor counted twice. Nothing in the game opens it at
// present. Main thread only.
#pragma once

#include <functional>

#include "UI/Dialog/BaseDialog.h"

namespace Engine {
class Button;
}

class EscMenuDialog : public BaseDialog {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/EscMenuDialog";

    EscMenuDialog();

    // Pauses unless told not to, marks a dialog open, plays the opening sound and opens the
    // window over the match. When it closes with no sub-window open: the mark is cleared, the
    // window freed, the world unpaused if it was paused here, and `on_finished` called unless
    // the menu is quitting.
    static void Show(std::function<void()> on_finished = nullptr, bool pause_game = true);
    // The open window, if any.
    static EscMenuDialog* Current();

    // Set once an exit is confirmed.
    bool Quitting = false;
    bool SubWindowOpened = false;

    Engine::Button* ResumeButton = nullptr;
    Engine::Button* OptionsButton = nullptr;
    Engine::Button* ExitToMenuButton = nullptr;
    Engine::Button* ExitToDesktopButton = nullptr;

protected:
    void Ready() override;
    void OnVisibilityChanged() override;

private:
    void OpenSubWindow();
    void CloseSubWindow();
    // Asks PROMPT_EXIT; `on_yes` runs after the window has hidden for good.
    void AskExit(std::function<void()> on_yes);
    void OnClosed();

    std::function<void()> _OnFinished;
    bool _PauseGame = true;
    bool _BackgroundShown = false;
};
