// The game's input actions and their default bindings: keyboard, mouse and controller events
// per action, in one table. Installed into the engine's input map at start-up, before the
// bindings file is read (InputConfig remembers these as the defaults to restore).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class InputMap;
}

class DefaultInputMap {
public:
    enum class Kind { Key, MouseButton, JoyButton, JoyAxis };

    struct Binding {
        std::string_view action;
        Kind kind;
        int code;               // key code, mouse button, joypad button or axis
        float axisValue = 0.0f; // axes: the direction (its sign)
        int modifiers = 0;      // keys: Engine::KeyModifier bits
    };

    // Every binding, grouped by action, in the order the actions are created.
    static std::span<const Binding> Table();
    // The action names in table order, each once.
    static std::vector<std::string> Actions();
    // Adds every action with exactly the table's events (an existing action loses its others).
    static void Install(Engine::InputMap& map);
};
