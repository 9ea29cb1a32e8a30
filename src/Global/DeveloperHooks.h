// Where developer builds reach into the game: callables that the developer tools fill when they
// are installed and that the game's code calls only when one is set and the build is a
// developer build. A release build never fills them, and the game includes nothing of the
// developer tools to call them.
#pragma once

#include <functional>

#include "Engine/Input/InputEventKey.h"
#include "Engine/OS/OS.h"

class DeveloperHooks {
public:
    // A key press that nothing else handled; true when the developer tools took it.
    static inline std::function<bool(const Engine::InputEventKey&)> KeyPressed;
    // A run has just started (new or continued).
    static inline std::function<void()> RunStarted;

    static bool IsActive() { return Engine::OS::Get().IsDeveloperBuild(); }
    static bool CallKeyPressed(const Engine::InputEventKey& key) {
        return KeyPressed && IsActive() && KeyPressed(key);
    }
    static void CallRunStarted() {
        if (RunStarted && IsActive()) RunStarted();
    }
};
