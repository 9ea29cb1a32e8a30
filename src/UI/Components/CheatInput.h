// The watcher that opens the hidden cheat menu, in every build: it sees every input event
// before the interface (never handling one) and keeps the last eight typed characters, D-pad
// presses and half-screen clicks. The typed code, the D-pad sequence at any pace, or the click
// pattern with no pause longer than 1.5 real seconds opens the menu. Nothing is watched while
// a dialog is open, so nothing typed then enters the buffer. Runs while the game is paused.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Engine/Core/Math.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Engine/Input/KeyCodes.h"
#include "Global/Log.h"

namespace Engine {
class InputEvent;
}

class CheatInput : public Engine::Node {
public:
    static constexpr std::string_view OpenCheatMenuString = "lanterns";
    static constexpr std::array<int, 8> OpenCheatMenuJoy = {
        Engine::JoyButton::DpadUp,   Engine::JoyButton::DpadUp,    Engine::JoyButton::DpadDown,
        Engine::JoyButton::DpadDown, Engine::JoyButton::DpadLeft,  Engine::JoyButton::DpadRight,
        Engine::JoyButton::DpadLeft, Engine::JoyButton::DpadRight};
    static constexpr std::array<int, 8> OpenCheatMenuMouse = {0, 0, 1, 1, 0, 1, 0, 1};
    static constexpr double MouseMaxTimeBetweenClicksSeconds = 1.5;

    // Set whenever an opener matches; nothing else reads it.
    static inline bool IsCheatMenuUnlocked = false;

    CheatInput();

    void AppendChar(std::string_view text);
    void AppendButton(int button);
    // Screen position (design coordinates) of a mouse button press.
    void AppendMouse(Engine::Vector2 position);

    double GetClickTimeLeft() const { return _ClickTimer; }

    Engine::Signal<> CheatMenuUnlocked;

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    void Watch(const Engine::InputEvent& event);
    void OnMatch();

    std::array<char, 8> _Chars;
    std::array<int, 8> _Buttons;
    std::array<int, 8> _Clicks;
    double _ClickTimer = 0.0;
    Engine::Connection _Watcher;
    Log _logger{"CheatInput"};
};
