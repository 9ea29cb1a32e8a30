// A small node placed in the interface so that it sees the input of every screen: skips the
// music track on "skip_song", passes the controller's guide button ("home") to the platform
// layer, and offers the key presses nothing else handled to the developer tools' hook. Its statics are the shortcut tests every screen uses, and the locale cycling of the
// developer hotkeys.
#pragma once

#include <functional>
#include <string>

#include "Engine/Core/Node.h"

class InputHandler : public Engine::Node {
public:
    // Where the handler reaches the rest of the game. The first three start bound to the
    // platform layer (its input filter, guide-button hook and tracked controller); the shell
    // connects the music skip of the game. Cleared hooks do nothing, ignore nothing and track
    // no controller (tests).
    struct Hooks {
        std::function<bool()> ShouldIgnoreInputs;
        std::function<void()> SkipSong;
        std::function<void()> OnGuideButtonPressed;
        std::function<int()> TrackedController; // device id; 0 or -1 when none
    };
    static Hooks& GetHooks();

    InputHandler();

    void Input(Engine::InputEvent& event) override;
    void UnhandledInput(Engine::InputEvent& event) override;

    // The key is held and so is each given modifier key (above -1). Other keys held at the same
    // time do not matter: test longer combinations first.
    static bool IsKeyPressed(int key, int modifier1 = -1, int modifier2 = -1);
    // Held on the controller in use, or on any controller when none is tracked.
    static bool IsJoyButtonPressed(int button);
    static bool IsKeyOrJoyButtonPressed(int key, int button);
    static bool CheckMouseLeftClickEvent(const Engine::InputEvent& event);
    // Moves the translation and number-formatting locale to the next loaded one; returns the
    // locale now in force.
    static std::string SwitchToNextLocale();
};
