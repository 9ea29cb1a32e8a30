// The hidden cheat menu: four switches over a dimmed screen that set the process-wide flags of
// Cheats (never stored), and a Close button. It opens from CheatInput's codes in every build;
// while open it holds the shell's dialog flag and gives it back when it closes. Keys, a
// controller or the mouse move the focus down the fixed list (boxes, then Close) without
// wrapping; the select action toggles the focused box; cancel or a click on the background
// closes it. A focus change plays the change sound a step later unless a toggle, the pointer
// or the opening silenced that one change.
#pragma once

#include <array>
#include <functional>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class CheckBox;
class Control;
}

class CheatMenu : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/CheatMenu";

    CheatMenu();

    // Opens the menu on the shell's main canvas; `on_closed` runs after it has closed. Null
    // (and an error line) when it cannot be made.
    static CheatMenu* Show(std::function<void()> on_closed = nullptr);

    // The boxes take the flags' values (no sound, no signal).
    void Update();
    void Close();
    bool IsClosed() const { return _Closed; }

    Engine::CheckBox* InfiniteMoney = nullptr;
    Engine::CheckBox* Immunity = nullptr;
    Engine::CheckBox* Tickets = nullptr;
    Engine::CheckBox* AllIn = nullptr;
    Engine::Button* CloseButton = nullptr;

    Engine::Signal<> Closed;
    Engine::Signal<> CheatToggled;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    std::array<Engine::Control*, 5> NavigationList() const;
    void HandleMenuInput(Engine::InputEvent& event);
    void MoveFocus(int step);
    void OnToggled(bool* flag, bool on);
    void OnFocusEntered();
    void OnBackgroundInput(Engine::InputEvent* event);

    std::function<void()> _OnClosed;
    bool _SuppressFocusSound = false;
    bool _Closed = false;
};
