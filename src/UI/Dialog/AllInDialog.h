// The all-in opener's dialog, opened from a chest dialog. For now a thin window with the
// feature's name and a close button: it buys nothing yet. AllInStarted fires when it buys its
// result, AllInClosed when it has closed (after which it frees itself). It leaves the pause
// state, the game speed and the open-dialog flag to the chest dialog beneath it.
#pragma once

#include <functional>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Button;
class InputEvent;
}

class AllInDialog : public Engine::Control {
public:
    AllInDialog();

    // Opens a new dialog over `parent` (the main interface layer when none); `on_closed` runs
    // once it closed. Null, with an error line, when there is nowhere to attach it.
    static AllInDialog* Show(std::function<void()> on_closed = nullptr, Engine::Node* parent = nullptr);

    // Hides the dialog, emits AllInClosed, calls back and frees it at the end of the frame.
    void Close();
    bool IsOpen() const { return _Open; }

    Engine::Signal<> AllInStarted;
    Engine::Signal<> AllInClosed;

    Engine::Button* CloseButton = nullptr;

protected:
    void Input(Engine::InputEvent& event) override;

private:
    std::function<void()> _OnClosed;
    bool _Open = false;
};
