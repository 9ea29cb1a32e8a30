// The player's bindings of the remappable actions, kept in "input.cfg" in the user data folder.
// The bindings live in the engine's input map; this class remembers the game's defaults (read
// from the map before any file), writes them to a fresh file, loads the file over them, saves
// the map after rebinding and restores the defaults. It also orders each action's events and
// keeps Enter and keypad Enter together.
//
// "input.cfg" (the engine's sectioned configuration text, Engine/Files/ConfigFile.h):
//   [Keyboard]    one entry per remappable action, in MappableActions order: a key record
//                 {"keycode": int} (or {"physical_keycode": int} when there is no key code)
//                 with "alt_pressed", "shift_pressed", "ctrl_pressed", "meta_pressed": true
//                 present only when held; "" when the action has no key.
//   [Controller]  the same actions: {"type": "joy_button", "button_index": int} or
//                 {"type": "joy_motion", "axis": int, "axis_value": real (its sign is the
//                 direction)}; "" when the action has no controller binding.
// Codes are the engine's key, button and axis numbers. No version field; an older form (a text
// in the platform's stored-object notation, Object(InputEventKey,...)) is converted on load and
// the file rewritten. Mouse bindings are never stored. A file that cannot be read leaves the
// game's bindings in force and is kept as "input.cfg.damaged" (Util/DamagedFile.h).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Files/ConfigValue.h"

namespace Engine {
class InputEvent;
class InputEventKey;
class InputMap;
} // namespace Engine

class InputConfig : public Engine::Object {
public:
    static constexpr std::array<std::string_view, 17> MappableActions = {
        "ui_left",          "ui_up",          "ui_down",         "ui_right",         "ui_accept",
        "ui_cancel",        "pause_game",     "open_pause_menu", "open_chest",       "open_upgrades",
        "change_targeting", "destroy_carriage", "switch_tab_left", "switch_tab_right", "skip_song",
        "open_relic_chest", "skip_and_buy_chest"};
    static constexpr std::string_view File = "input.cfg";

    // Reads the defaults from the map at once: construct before any file is loaded.
    explicit InputConfig(Engine::InputMap& map);
    InputConfig();
    ~InputConfig() override;

    Engine::ErrorCode Load();
    Engine::ErrorCode Generate();
    Engine::ErrorCode Save();
    Engine::ErrorCode RestoreToDefault();

    // Removes the action's first key event with this key code; whether one was removed.
    static bool EraseInputEventByKeyCode(std::string_view action, int keycode);
    static bool EraseInputEventByKeyCode(Engine::InputMap& map, std::string_view action, int keycode);

    // Action -> default key event / default controller event (joypad button or motion).
    std::map<std::string, std::shared_ptr<const Engine::InputEvent>, std::less<>> KeyboardDefaultMappings;
    std::map<std::string, std::shared_ptr<const Engine::InputEvent>, std::less<>> ControllerDefaultMappings;

    Engine::Signal<> MappingsUpdated;

    // The record forms of the file (an empty text for no event).
    static Engine::ConfigValue KeyRecord(const Engine::InputEvent* event);
    static Engine::ConfigValue ControllerRecord(const Engine::InputEvent* event);

private:
    void ReadDefaults();
    void SortEvents(std::string_view action);
    Engine::ErrorCode WriteFile(bool defaults);
    std::shared_ptr<Engine::InputEvent> KeyFromEntry(std::string_view action, const Engine::ConfigValue& entry,
                                                     bool& converted) const;
    std::shared_ptr<Engine::InputEvent> JoyFromEntry(std::string_view action, const Engine::ConfigValue& entry,
                                                     bool& converted) const;
    // The action's current controller event: its first joypad button, else its last motion.
    const Engine::InputEvent* CurrentControllerEvent(std::string_view action) const;
    const Engine::InputEvent* CurrentKeyEvent(std::string_view action) const;

    Engine::InputMap& _Map;
    bool _KeepDamagedFile = false; // a damaged file that could not be copied aside: move it before writing
};
