// The older options dialog in the form of a pop-up window, opened only by the older pause
// menu. It is the desktop dialog's content (NewOptionsDialog in its window form) in a
// BaseDialog window and differs from the desktop dialog only here: no scientific-notation,
// ticket-drop, data-folder or bug-report controls; only the master slider's drag end (silent),
// the in-game slider and the in-game mute box act; no input gate and no "ui_cancel" or
// "pause_game" shortcuts; tab changes play the select sound; the buttons of the group
// "ButtonSounds" play their own sounds; a failed settings write shows no toast; after a prompt
// the modal background comes back at the end of the frame. The window has no close control;
// a close request that still arrives runs the cancel routine without asking, so nothing
// previewed stays behind. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Engine/Files/ConfigValue.h"
#include "UI/Dialog/BaseDialog.h"

class NewOptionsDialog;

class OptionsDialog : public BaseDialog {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/OptionsDialog";

    OptionsDialog();

    // Streams the layout, sets the members named in `opts` ("ToggleModalBackgroundVisibility",
    // "CloseOnFocusOut", "EscToClose", "exclusive"), attaches the window to the main window's interface layer
    // and pops it up centred; `on_finish` runs once it has hidden.
    static void Show(std::function<void()> on_finish = nullptr, const std::map<std::string, Engine::ConfigValue>& opts = {});

    void RequestClose() override;

    NewOptionsDialog* Options = nullptr;

protected:
    void Ready() override;
    // Takes the place of the window base's Escape rule: the content handles the input.
    void Input(Engine::InputEvent& event) override;
};
