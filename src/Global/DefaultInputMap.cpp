// The default bindings. Each remappable action has at most one key and one controller button
// of its own: the bindings file keeps one of each per action, so a second key would only work
// until the file is first read back. Stick directions ride along with the d-pad, as the file
// replaces only an action's button.
#include "Global/DefaultInputMap.h"

#include <algorithm>

#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"

namespace {

using K = DefaultInputMap::Kind;
namespace Key = Engine::Key;
namespace Joy = Engine::JoyButton;
namespace Axis = Engine::JoyAxis;

// The first row of an action fixes its place in Actions() and so the order in which Install
// creates it. Fields left out take the defaults of Binding: axis value 0 and no modifiers.
// Different actions may share an input: Escape serves both ui_cancel and open_pause_menu.
constexpr DefaultInputMap::Binding kTable[] = {
    // menus
    {"ui_left", K::Key, Key::Left},
    {"ui_left", K::JoyButton, Joy::DpadLeft},
    {"ui_left", K::JoyAxis, Axis::LeftX, -1.0f},
    {"ui_up", K::Key, Key::Up},
    {"ui_up", K::JoyButton, Joy::DpadUp},
    {"ui_up", K::JoyAxis, Axis::LeftY, -1.0f},
    {"ui_down", K::Key, Key::Down},
    {"ui_down", K::JoyButton, Joy::DpadDown},
    {"ui_down", K::JoyAxis, Axis::LeftY, 1.0f},
    {"ui_right", K::Key, Key::Right},
    {"ui_right", K::JoyButton, Joy::DpadRight},
    {"ui_right", K::JoyAxis, Axis::LeftX, 1.0f},
    {"ui_accept", K::Key, Key::Enter}, // keypad Enter is paired with it by the bindings
    {"ui_accept", K::JoyButton, Joy::A},
    {"ui_cancel", K::Key, Key::Escape},
    {"ui_cancel", K::JoyButton, Joy::B},
    // the match
    {"pause_game", K::Key, Key::Space},
    {"pause_game", K::JoyButton, Joy::Back},
    {"open_pause_menu", K::Key, Key::Escape},
    {"open_pause_menu", K::JoyButton, Joy::Start},
    {"open_chest", K::Key, Key::Letter('c')},
    {"open_chest", K::JoyButton, Joy::X},
    {"open_upgrades", K::Key, Key::Letter('u')},
    {"open_upgrades", K::JoyButton, Joy::Y},
    {"change_targeting", K::Key, Key::Letter('t')},
    {"change_targeting", K::JoyButton, Joy::RightStick},
    {"destroy_carriage", K::Key, Key::Delete},
    {"switch_tab_left", K::Key, Key::Letter('q')},
    {"switch_tab_left", K::JoyButton, Joy::LeftShoulder},
    {"switch_tab_right", K::Key, Key::Letter('e')},
    {"switch_tab_right", K::JoyButton, Joy::RightShoulder},
    {"skip_song", K::Key, Key::Letter('n')},
    {"open_relic_chest", K::Key, Key::Letter('r')},
    {"open_relic_chest", K::JoyAxis, Axis::TriggerRight, 1.0f},
    {"skip_and_buy_chest", K::Key, Key::Letter('b')},
    {"skip_and_buy_chest", K::JoyAxis, Axis::TriggerLeft, 1.0f},
    // not remappable
    {"ui_select", K::Key, Key::Space},
    {"ui_select", K::JoyButton, Joy::A},
    {"close_dialog", K::Key, Key::Backspace},
    {"close_dialog", K::MouseButton, Engine::MouseButton::Extra1}, // the mouse's back button
    {"close_dialog", K::JoyButton, Joy::B},
    {"toggle_dps", K::Key, Key::Letter('d')},
    {"toggle_game_speed", K::Key, Key::Letter('s')},
    {"downgrade", K::Key, Key::Letter('-')},
    {"focus_interface_buttons", K::JoyButton, Joy::LeftStick},
    {"home", K::JoyButton, Joy::Guide},
};

} // namespace

// The span points into the constant table, so it stays valid for the whole run and copies nothing.
std::span<const DefaultInputMap::Binding> DefaultInputMap::Table() { return kTable; }

std::vector<std::string> DefaultInputMap::Actions() {
    std::vector<std::string> actions;
    // A name is added only when not collected yet: the three "ui_left" rows give one entry, and
    // this would hold even if they were not adjacent.
    for (const Binding& b : kTable)
        if (std::find(actions.begin(), actions.end(), b.action) == actions.end()) actions.emplace_back(b.action);
    return actions;
}

void DefaultInputMap::Install(Engine::InputMap& map) {
    // Clearing has to finish before events are added. Done row by row in the loop below, it would
    // wipe the key of "ui_left" when its d-pad row came along. Because of the clearing, a second
    // Install gives the same map; actions outside the table are not touched.
    for (const std::string& action : Actions()) {
        map.AddAction(action);
        map.ActionEraseEvents(action);
    }
    for (const Binding& b : kTable) {
        // The kind decides how the code is read, as keys, mouse buttons, pad buttons and axes each
        // have their own numbers. A new Kind needs a case here, or its rows add no event.
        switch (b.kind) {
        case Kind::Key: {
            // Modifiers are passed on for keys only; the other kinds ignore that field.
            Engine::InputEventKey e(b.code, true, b.modifiers);
            map.ActionAddEvent(b.action, e);
            break;
        }
        case Kind::MouseButton: map.ActionAddEvent(b.action, Engine::InputEventMouseButton(b.code, true)); break;
        case Kind::JoyButton: map.ActionAddEvent(b.action, Engine::InputEventJoypadButton(b.code, true)); break;
        // The axis value tells opposite directions apart: "ui_left" and "ui_right" both use LeftX,
        // with -1 and 1.
        case Kind::JoyAxis: map.ActionAddEvent(b.action, Engine::InputEventJoypadMotion(b.code, b.axisValue)); break;
        }
    }
}
