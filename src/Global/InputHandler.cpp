// The global input step and the shortcut tests.
#include "Global/InputHandler.h"

#include <algorithm>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Global/DeveloperHooks.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/SettingsEnvironment.h"

// Routes input events to game-wide shortcuts and answers direct queries about held keys and
// controller buttons. Its links to the platform layer and the music skip sit in one shared set of
// hooks, looked up at each use, so a replaced hook takes effect at the next event. Input reacts to
// pressed actions, while UnhandledInput offers fresh key presses to the developer hook. The static
// tests read the engine's current input state and need no handler node.
InputHandler::Hooks& InputHandler::GetHooks() {
    static Hooks hooks = [] {
        Hooks h;
        h.ShouldIgnoreInputs = [] { return PlatformAPI::GetShouldIgnoreInputs(); };
        h.OnGuideButtonPressed = [] {
            if (PlatformAPI* platform = PlatformAPI::Instance()) platform->OnGuideButtonPressed();
        };
        // Without a platform layer this gives -1, which sends IsJoyButtonPressed to its search of
        // all connected pads.
        h.TrackedController = [] { return PlatformAPI::Instance() ? PlatformAPI::GetCurrentControllerDevice() : -1; };
        return h;
    }();
    return hooks;
}

InputHandler::InputHandler() : Node("InputHandler") {
    SetProcessInput(true);
    SetProcessUnhandledInput(true);
}

void InputHandler::Input(Engine::InputEvent& event) {
    if (!Engine::InputMap::IsPressed(event)) return;
    const Hooks& hooks = GetHooks();
    // The filter is asked before either action is tested, so ignored input can trigger neither
    // hook.
    if (hooks.ShouldIgnoreInputs && hooks.ShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "skip_song", false, true)) {
        if (hooks.SkipSong) hooks.SkipSong();
    } else if (map.EventIsActionPressed(event, "home", false, true)) {
        if (hooks.OnGuideButtonPressed) hooks.OnGuideButtonPressed();
    }
}

void InputHandler::UnhandledInput(Engine::InputEvent& event) {
    const auto* key = dynamic_cast<const Engine::InputEventKey*>(&event);
    // Echoes are the repeats of a held key; dropping them makes one press count once.
    if (!key || !key->Pressed || key->Echo) return;
    if (DeveloperHooks::CallKeyPressed(*key)) event.SetHandled();
}

bool InputHandler::IsKeyPressed(int key, int modifier1, int modifier2) {
    const Engine::Input& input = Engine::Input::Get();
    if (!input.IsKeyPressed(key)) return false;
    if (modifier1 > -1 && !input.IsKeyPressed(modifier1)) return false;
    if (modifier2 > -1 && !input.IsKeyPressed(modifier2)) return false;
    return true;
}

bool InputHandler::IsJoyButtonPressed(int button) {
    const Engine::Input& input = Engine::Input::Get();
    const Hooks& hooks = GetHooks();
    const int device = hooks.TrackedController ? hooks.TrackedController() : -1;
    // Device 0 counts as "none tracked" just like -1, so both fall through to the search of every
    // pad.
    if (device != 0 && device != -1) return input.IsJoyButtonPressed(device, button);
    const auto pads = input.GetConnectedJoypads();
    return std::any_of(pads.begin(), pads.end(), [&](int pad) { return input.IsJoyButtonPressed(pad, button); });
}

bool InputHandler::IsKeyOrJoyButtonPressed(int key, int button) { return IsKeyPressed(key) || IsJoyButtonPressed(button); }

bool InputHandler::CheckMouseLeftClickEvent(const Engine::InputEvent& event) {
    const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
    return mouse && mouse->Pressed && mouse->ButtonIndex == Engine::MouseButton::Left;
}

std::string InputHandler::SwitchToNextLocale() {
    SettingsEnvironment& env = SettingsEnvironment::Get();
    const std::vector<std::string> locales = env.GetLoadedLocales();
    const std::string current = env.GetLocale();
    if (locales.size() <= 1) return current;
    const auto it = std::find(locales.begin(), locales.end(), current);
    // With locales a, b, c, the current b gives c and c wraps round to a; a current locale that is
    // not in the list also gives a.
    const std::string next = (it == locales.end() || it + 1 == locales.end()) ? locales.front() : *(it + 1);
    env.SwitchInterfaceLanguage(next);
    return next;
}
