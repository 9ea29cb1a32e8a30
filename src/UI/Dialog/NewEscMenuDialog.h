// The pause menu. For now its frame: an overlay over the match that pauses the world and marks
// a dialog open while it shows, and puts both back when it closes. Its buttons (resume,
// options, cash-out, save and quit) come with the menu itself.
#pragma once

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

class NewEscMenuDialog : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/NewEscMenuDialog";

    NewEscMenuDialog();

    // Attaches a new pause menu to the match (the main interface layer without one), pausing
    // the world unless told not to. Null, with an error line, when there is nowhere to show it.
    static NewEscMenuDialog* Show(bool pause_game = true);
    // The open pause menu, if any.
    static NewEscMenuDialog* Current();

    // Hides and frees the menu, clears the dialog mark and unpauses.
    void Close();

    Engine::Signal<> Closed;

protected:
    void GuiInput(Engine::InputEvent& event) override;

private:
    bool _Closed = false;
};
