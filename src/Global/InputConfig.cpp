// Bindings file: records, the older object notation, event ordering and the Enter pairing.
#include "Global/InputConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Engine/Files/ConfigFile.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Global/Log.h"
#include "Util/DamagedFile.h"

using Engine::ConfigValue;
using Engine::ErrorCode;
using Engine::InputEvent;
using Engine::InputEventJoypadButton;
using Engine::InputEventJoypadMotion;
using Engine::InputEventKey;

namespace {

const Log s_Log("InputConfig");

constexpr std::string_view Keyboard = "Keyboard";
constexpr std::string_view Controller = "Controller";

std::string UserPath() { return "user://" + std::string(InputConfig::File); }

std::string FullPath() {
    const std::string path = Engine::FilePaths::Globalize(UserPath());
    return path.empty() ? UserPath() : path;
}

// Renders a refused entry for the error log: strings as they are, everything else in the file's
// own encoding.
std::string EntryText(const ConfigValue& v) {
    return v.GetType() == ConfigValue::Type::String ? v.AsString() : Engine::ConfigFile::Encode(v);
}

// Integers, or reals with a whole value (a hand-edited file may hold 13.0).
bool ReadInt(const ConfigValue* v, std::int64_t& out) {
    // A missing entry arrives as null, so the result of Find can be passed in directly.
    if (!v) return false;
    if (v->GetType() == ConfigValue::Type::Int) return out = v->AsInt(), true;
    if (v->GetType() == ConfigValue::Type::Real) {
        const double d = v->AsReal();
        // The finite test and the bound come before the cast, which would be undefined for a real
        // too large for the integer. 13.5 is refused. Integers pass without a bound, so callers
        // add InIntRange.
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 2.0e9) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

bool ReadReal(const ConfigValue* v, double& out) {
    if (!v) return false;
    // A non-finite real is still written to out, so callers must go by the result and not by the
    // value.
    if (v->GetType() == ConfigValue::Type::Real) return out = v->AsReal(), std::isfinite(out);
    if (v->GetType() == ConfigValue::Type::Int) return out = static_cast<double>(v->AsInt()), true;
    return false;
}

// The range is symmetric and leaves out the lowest int; ToInt clamps to the same limits.
bool InIntRange(std::int64_t v) { return v >= -2147483647 && v <= 2147483647; }

// These three casts accept null and return null for it, which lets KeyRecord and ControllerRecord
// take a missing event.
const InputEventKey* AsKey(const InputEvent* e) { return dynamic_cast<const InputEventKey*>(e); }
const InputEventJoypadButton* AsButton(const InputEvent* e) { return dynamic_cast<const InputEventJoypadButton*>(e); }
const InputEventJoypadMotion* AsMotion(const InputEvent* e) { return dynamic_cast<const InputEventJoypadMotion*>(e); }

// ---- the older stored-object notation ----

enum class LegacyKind { None, Key, JoyButton, JoyMotion };

// The digits after "name": (blanks allowed), with an optional minus sign when asked.
bool FindNumber(std::string_view text, std::string_view property, bool allowSign, bool allowFraction, std::string& out) {
    // The quotes are part of the search text, so "keycode" does not match inside
    // "physical_keycode", nor "axis" inside "axis_value".
    const std::string needle = "\"" + std::string(property) + "\"";
    // An occurrence not followed by a colon and digits is passed over and the search goes on
    // behind it. out is written only on success.
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
        std::size_t p = at + needle.size();
        while (p < text.size() && text[p] == ' ') ++p;
        if (p >= text.size() || text[p] != ':') continue;
        ++p;
        while (p < text.size() && text[p] == ' ') ++p;
        std::string number;
        // Without allowSign a minus sign leaves no digits to read, so a button_index of -1 counts
        // as not found.
        if (allowSign && p < text.size() && text[p] == '-') number += text[p++];
        const std::size_t digitsStart = p;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') number += text[p++];
        if (p == digitsStart) continue;
        // The point is taken only with a digit after it: "-0.5" is read whole, while "1." gives
        // "1".
        if (allowFraction && p + 1 < text.size() && text[p] == '.' && text[p + 1] >= '0' && text[p + 1] <= '9') {
            number += text[p++];
            while (p < text.size() && text[p] >= '0' && text[p] <= '9') number += text[p++];
        }
        out = number;
        return true;
    }
    return false;
}

// A missing property reads as false, and so does one with another value, which suits the modifier
// flags.
bool HasTrue(std::string_view text, std::string_view property) {
    const std::string needle = "\"" + std::string(property) + "\"";
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
        std::size_t p = at + needle.size();
        while (p < text.size() && text[p] == ' ') ++p;
        if (p < text.size() && text[p] == ':') {
            ++p;
            while (p < text.size() && text[p] == ' ') ++p;
            if (text.substr(p, 4) == "true") return true;
        }
    }
    return false;
}

int ToInt(const std::string& digits) {
    // strtoll stops at the limits of long long when the digits overflow, so the clamp still
    // applies: "99999999999" becomes 2147483647.
    const long long v = std::strtoll(digits.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
}

// Turns one stored object text into an event.
// Object(InputEventKey,"keycode":0,"physical_keycode":65) yields a key event with PhysicalKeycode
// 65 and no modifiers. Null means the text is no such object, is of another class, or lacks the
// numbers its class needs.
std::shared_ptr<InputEvent> TryParseLegacy(std::string_view text) {
    constexpr std::string_view prefix = "Object(";
    if (text.substr(0, prefix.size()) != prefix) return nullptr;
    std::string_view cls = text.substr(prefix.size());
    // The class name ends at the first comma or closing bracket; with neither, the rest of the
    // text is taken and matches no class.
    cls = cls.substr(0, cls.find_first_of(",)"));
    while (!cls.empty() && cls.back() == ' ') cls.remove_suffix(1);

    if (cls == "InputEventKey") {
        std::string keycode, physical;
        const bool hasKey = FindNumber(text, "keycode", false, false, keycode);
        const bool hasPhysical = FindNumber(text, "physical_keycode", false, false, physical);
        auto e = std::make_shared<InputEventKey>();
        if (hasKey) e->Keycode = ToInt(keycode);
        if (hasPhysical) e->PhysicalKeycode = ToInt(physical);
        e->AltPressed = HasTrue(text, "alt_pressed");
        e->ShiftPressed = HasTrue(text, "shift_pressed");
        e->CtrlPressed = HasTrue(text, "ctrl_pressed");
        e->MetaPressed = HasTrue(text, "meta_pressed");
        e->Pressed = true;
        // Code 0 stands for no key, so an event with neither code could not be bound to anything.
        if (e->Keycode == 0 && e->PhysicalKeycode == 0) return nullptr;
        return e;
    }
    if (cls == "InputEventJoypadButton") {
        std::string button;
        if (!FindNumber(text, "button_index", false, false, button)) return nullptr;
        return std::make_shared<InputEventJoypadButton>(ToInt(button), true);
    }
    if (cls == "InputEventJoypadMotion") {
        std::string axis, value;
        // Both numbers are required. Only the axis value may carry a sign and a fraction, since
        // the sign gives the direction.
        if (!FindNumber(text, "axis", false, false, axis) || !FindNumber(text, "axis_value", true, true, value))
            return nullptr;
        return std::make_shared<InputEventJoypadMotion>(ToInt(axis), static_cast<float>(std::strtod(value.c_str(), nullptr)));
    }
    s_Log.Warn("_TryParseLegacyInputEventFormat failed: no relevant object found within data string: '{}'", text);
    return nullptr;
}

bool IsTextEntry(const ConfigValue& v, std::string& text) {
    if (v.GetType() != ConfigValue::Type::String) return false;
    text = v.AsString();
    return true;
}

// Looks at Keycode alone: a key bound by its physical code does not match, and neither does a
// controller event.
bool HasKeycode(const InputEvent& e, int keycode) {
    const auto* k = AsKey(&e);
    return k && k->Keycode == keycode;
}

// The event must be a key event, as the cast is dereferenced unchecked; SortEvents calls
// HasKeycode first. The copy keeps the modifiers and drops the handled mark, and the original is
// untouched.
std::shared_ptr<InputEvent> WithKeycode(const InputEvent& e, int keycode) {
    auto copy = std::make_shared<InputEventKey>(*AsKey(&e));
    copy->Keycode = keycode;
    copy->ResetHandled();
    return copy;
}

} // namespace

// The defaults are whatever the map holds at this moment, so the map must be filled before
// construction, and Load must come after it.
InputConfig::InputConfig(Engine::InputMap& map) : _Map(map) { ReadDefaults(); }
InputConfig::InputConfig() : InputConfig(Engine::InputMap::Get()) {}
InputConfig::~InputConfig() = default;

// With several events on an action, the last key and the last button win. A motion is taken only
// while the action has no controller default, and a later button replaces it.
void InputConfig::ReadDefaults() {
    KeyboardDefaultMappings.clear();
    ControllerDefaultMappings.clear();
    for (const std::string_view action : MappableActions) {
        for (const auto& event : _Map.ActionGetEvents(action)) {
            if (AsKey(event.get())) {
                KeyboardDefaultMappings[std::string(action)] = event;
            } else if (AsButton(event.get())) {
                ControllerDefaultMappings[std::string(action)] = event;
            } else if (AsMotion(event.get()) && !ControllerDefaultMappings.contains(action)) {
                ControllerDefaultMappings[std::string(action)] = event;
            }
        }
    }
}

ConfigValue InputConfig::KeyRecord(const InputEvent* event) {
    const auto* key = AsKey(event);
    // An empty string marks an action without a key. On load it yields no event, so the binding
    // already in the map stays.
    if (!key) return ConfigValue("");
    Engine::ConfigDictionary record;
    // Only one code is stored, with the logical code preferred over the physical one. Modifiers
    // are written only when set, since KeyFromEntry reads a missing flag as false: Ctrl with code
    // 83 becomes keycode 83 and ctrl_pressed true.
    if (key->Keycode != 0) record.emplace_back("keycode", std::int64_t{key->Keycode});
    else if (key->PhysicalKeycode != 0) record.emplace_back("physical_keycode", std::int64_t{key->PhysicalKeycode});
    if (key->AltPressed) record.emplace_back("alt_pressed", true);
    if (key->ShiftPressed) record.emplace_back("shift_pressed", true);
    if (key->CtrlPressed) record.emplace_back("ctrl_pressed", true);
    if (key->MetaPressed) record.emplace_back("meta_pressed", true);
    return ConfigValue(std::move(record));
}

ConfigValue InputConfig::ControllerRecord(const InputEvent* event) {
    if (const auto* button = AsButton(event))
        return ConfigValue(Engine::ConfigDictionary{{"type", "joy_button"}, {"button_index", std::int64_t{button->ButtonIndex}}});
    if (const auto* motion = AsMotion(event))
        return ConfigValue(Engine::ConfigDictionary{
            {"type", "joy_motion"}, {"axis", std::int64_t{motion->Axis}}, {"axis_value", static_cast<double>(motion->AxisValue)}});
    return ConfigValue("");
}

// Returns the first key in map order. SortEvents puts plain Enter ahead of keypad Enter, so of
// that pair plain Enter is the one saved. The pointer is borrowed from the map and should not be
// kept across changes to it.
const InputEvent* InputConfig::CurrentKeyEvent(std::string_view action) const {
    for (const auto& e : _Map.ActionGetEvents(action))
        if (AsKey(e.get())) return e.get();
    return nullptr;
}

// A button wins wherever it stands; without one, the last motion is returned.
const InputEvent* InputConfig::CurrentControllerEvent(std::string_view action) const {
    const InputEvent* motion = nullptr;
    for (const auto& e : _Map.ActionGetEvents(action)) {
        if (AsButton(e.get())) return e.get();
        if (AsMotion(e.get())) motion = e.get();
    }
    return motion;
}

// Writes every mappable action to both sections, from the stored defaults or from the live map.
// The map itself is not changed.
ErrorCode InputConfig::WriteFile(bool defaults) {
    Engine::ConfigFile cfg;
    for (const std::string_view action : MappableActions) {
        const InputEvent* key = nullptr;
        if (defaults) {
            if (const auto it = KeyboardDefaultMappings.find(action); it != KeyboardDefaultMappings.end()) key = it->second.get();
        } else {
            key = CurrentKeyEvent(action);
        }
        cfg.SetValue(Keyboard, action, KeyRecord(key));
    }
    for (const std::string_view action : MappableActions) {
        const InputEvent* joy = nullptr;
        if (defaults) {
            if (const auto it = ControllerDefaultMappings.find(action); it != ControllerDefaultMappings.end()) joy = it->second.get();
        } else {
            joy = CurrentControllerEvent(action);
        }
        cfg.SetValue(Controller, action, ControllerRecord(joy));
    }
    if (_KeepDamagedFile) {
        // An unreadable file must be set aside before Save overwrites it. If that fails, nothing
        // is written and the flag stays set, so the next write tries again.
        if (const ErrorCode err = DamagedFile::KeepAside(UserPath(), "input config file", s_Log); err != ErrorCode::Ok)
            return err;
        _KeepDamagedFile = false;
    }
    return cfg.Save(UserPath());
}

// Writes the defaults to the file but does not put them into the map; RestoreToDefault calls Load
// for that.
ErrorCode InputConfig::Generate() {
    // If either table is empty, both are read again from the map as it stands now.
    if (KeyboardDefaultMappings.empty() || ControllerDefaultMappings.empty()) ReadDefaults();
    const ErrorCode err = WriteFile(true);
    // Runs even when the write failed, so the live bindings are ordered and paired either way.
    for (const std::string_view action : MappableActions) SortEvents(action);
    return err;
}

ErrorCode InputConfig::Save() {
    const ErrorCode err = WriteFile(false);
    // Emitted whatever the write returned, because the live map already holds the bindings that
    // listeners show.
    MappingsUpdated.Emit();
    return err;
}

ErrorCode InputConfig::RestoreToDefault() {
    if (const ErrorCode err = Generate(); err != ErrorCode::Ok) {
        s_Log.Error("RestoreToDefault() -> Generate() failed: {}", Log::ErrorCodeToString(err));
        return err;
    }
    // The defaults reach the live map by reading back the file just written, so a failed write
    // leaves the player's bindings in force.
    return Load();
}

// Accepts the dictionary record or the older text. A null result tells Load to keep the map's
// present binding. converted is set but never cleared here, so one flag can collect the outcome
// over all actions.
std::shared_ptr<InputEvent> InputConfig::KeyFromEntry(std::string_view action, const ConfigValue& entry,
                                                      bool& converted) const {
    std::string text;
    if (IsTextEntry(entry, text)) {
        if (text.empty() || text == "null") return nullptr;
        auto e = TryParseLegacy(text);
        // A controller event stored in the keyboard section is refused; JoyFromEntry refuses keys
        // in the same way.
        if (!e || !AsKey(e.get())) return nullptr;
        converted = true;
        s_Log.Info("Successfully converted legacy input format for action '{}' to new format (keyboard).", action);
        return e;
    }
    const Engine::ConfigDictionary* dict = entry.AsDictionary();
    if (!dict || dict->empty()) return nullptr;
    std::int64_t keycode = 0, physical = 0;
    // A code that is zero, out of range or not whole counts as absent, so the entry is still
    // usable if the other code is valid. Both are kept when both are valid.
    const bool hasKey = ReadInt(entry.Find("keycode"), keycode) && keycode != 0 && InIntRange(keycode);
    const bool hasPhysical = ReadInt(entry.Find("physical_keycode"), physical) && physical != 0 && InIntRange(physical);
    if (!hasKey && !hasPhysical) {
        s_Log.Error("_CreateInputEventKeyFromDict: invalid dict: {}", EntryText(entry));
        return nullptr;
    }
    auto e = std::make_shared<InputEventKey>();
    e->Pressed = true;
    if (hasKey) e->Keycode = static_cast<int>(keycode);
    if (hasPhysical) e->PhysicalKeycode = static_cast<int>(physical);
    auto flag = [&](const char* name) {
        const ConfigValue* v = entry.Find(name);
        return v && v->AsBool(false);
    };
    e->AltPressed = flag("alt_pressed");
    e->ShiftPressed = flag("shift_pressed");
    e->CtrlPressed = flag("ctrl_pressed");
    e->MetaPressed = flag("meta_pressed");
    return e;
}

std::shared_ptr<InputEvent> InputConfig::JoyFromEntry(std::string_view action, const ConfigValue& entry,
                                                      bool& converted) const {
    std::string text;
    if (IsTextEntry(entry, text)) {
        if (text.empty() || text == "null") return nullptr;
        auto e = TryParseLegacy(text);
        if (!e || AsKey(e.get())) return nullptr;
        converted = true;
        s_Log.Info("Successfully converted legacy input format for action '{}' to new format (joypad).", action);
        return e;
    }
    const Engine::ConfigDictionary* dict = entry.AsDictionary();
    if (!dict || dict->empty()) return nullptr;
    const ConfigValue* type = entry.Find("type");
    // An entry without a type is dropped without an error here; Load still warns that the action
    // failed to load.
    if (!type) return nullptr;
    const std::string kind = type->AsString();
    if (kind == "joy_button") {
        std::int64_t button = 0;
        // A bad number falls through to the shared error below, as does an unknown type.
        if (ReadInt(entry.Find("button_index"), button) && InIntRange(button))
            return std::make_shared<InputEventJoypadButton>(static_cast<int>(button), true);
    } else if (kind == "joy_motion") {
        std::int64_t axis = 0;
        double value = 0.0;
        if (ReadInt(entry.Find("axis"), axis) && InIntRange(axis) && ReadReal(entry.Find("axis_value"), value))
            return std::make_shared<InputEventJoypadMotion>(static_cast<int>(axis), static_cast<float>(value));
    }
    s_Log.Error("_CreateInputEventJoyFromDict: Invalid dict: {}", EntryText(entry));
    return nullptr;
}

// A missing file is created from the defaults. An unreadable one leaves the bindings in place. A
// readable one is applied entry by entry, so one bad entry costs only its own action.
// MappingsUpdated is emitted only on this last path.
ErrorCode InputConfig::Load() {
    if (!Engine::FileSystem::Exists(UserPath())) {
        s_Log.Info("Input config file '{}' does not exist. Generating...", FullPath());
        return Generate();
    }
    Engine::ConfigFile cfg;
    if (const ErrorCode err = cfg.Load(UserPath()); err != ErrorCode::Ok) {
        s_Log.Error("Failed to load '{}': {}", FullPath(), Log::ErrorCodeToString(err));
        // The project's bindings stay, ordered and paired as after any load; the file stays as
        // it is for the player, with a copy kept aside.
        for (const std::string_view action : MappableActions) SortEvents(action);
        // Set only when the copy could not be made; WriteFile then has to keep the damaged file
        // before overwriting it.
        _KeepDamagedFile = !DamagedFile::CopyAside(UserPath(), "input config file", s_Log);
        return err;
    }
    _KeepDamagedFile = false;

    bool converted = false;
    for (const std::string_view action : MappableActions) {
        if (const ConfigValue* entry = cfg.Find(Keyboard, action)) {
            if (auto key = KeyFromEntry(action, *entry, converted)) {
                // Every key of the action goes, not just the first, because the Enter pairing may
                // have given it two. The lookup is repeated after each erase, since the old
                // pointer no longer counts.
                for (const InputEvent* old = CurrentKeyEvent(action); old; old = CurrentKeyEvent(action))
                    _Map.ActionEraseEvent(action, *old);
                _Map.ActionAddEvent(action, *key);
            } else {
                s_Log.Warn("Failed to load action '{}' from keyboard input config.", action);
            }
        }
        if (const ConfigValue* entry = cfg.Find(Controller, action)) {
            if (auto joy = JoyFromEntry(action, *entry, converted)) {
                // Only one controller event is replaced: the button if there is one, otherwise the
                // last motion. Others on the action stay.
                if (const InputEvent* old = CurrentControllerEvent(action)) _Map.ActionEraseEvent(action, *old);
                _Map.ActionAddEvent(action, *joy);
            } else {
                s_Log.Warn("Failed to load action '{}' from controller input config.", action);
            }
        }
        // New events were added behind the old ones, so ordering and pairing wait until both
        // devices are done.
        SortEvents(action);
    }
    // Rewrites the file in the record form at once. Save emits MappingsUpdated as well, so
    // listeners are called twice after a conversion.
    if (converted) Save();
    MappingsUpdated.Emit();
    return ErrorCode::Ok;
}

// Rebuilds the action's events in a fixed order: button, other keys, keypad Enter, motion. Keypad
// Enter, motion and button in the map become button, Enter, keypad Enter, motion. Running it again
// changes nothing, as partners already present are not added twice.
void InputConfig::SortEvents(std::string_view action) {
    if (!_Map.HasAction(action)) return;
    // Pair Enter with keypad Enter first, so that the plain Enter ends up as the first key.
    std::vector<std::shared_ptr<const InputEvent>> events;
    auto add = [&](std::shared_ptr<const InputEvent> e) {
        // An equal event is skipped and the earlier one keeps its place.
        for (const auto& have : events)
            if (Engine::InputMap::EventsEqual(*have, *e)) return;
        events.push_back(std::move(e));
    };
    for (const auto& e : _Map.ActionGetEvents(action)) {
        add(e);
        if (HasKeycode(*e, Engine::Key::Enter)) add(WithKeycode(*e, Engine::Key::KeypadEnter));
        else if (HasKeycode(*e, Engine::Key::KeypadEnter)) add(WithKeycode(*e, Engine::Key::Enter));
    }
    auto rank = [](const InputEvent& e) {
        if (AsButton(&e)) return 0;
        if (AsMotion(&e)) return 3;
        if (HasKeycode(e, Engine::Key::KeypadEnter)) return 2;
        return 1;
    };
    // A stable sort keeps events of equal rank in the order they had, so the first of several keys
    // remains the one CurrentKeyEvent finds.
    std::stable_sort(events.begin(), events.end(), [&](const auto& a, const auto& b) { return rank(*a) < rank(*b); });
    // The list is complete before the map is emptied, and its shared pointers keep the events
    // alive until they are added back.
    _Map.ActionEraseEvents(action);
    for (const auto& e : events) _Map.ActionAddEvent(action, *e);
}

bool InputConfig::EraseInputEventByKeyCode(std::string_view action, int keycode) {
    return EraseInputEventByKeyCode(Engine::InputMap::Get(), action, keycode);
}

// Erases at most one event, the first with this keycode, and returns false when there is none. It
// leaves the loop right after the erase, since the list being walked may have changed. An Enter
// partner is left bound and needs its own call.
bool InputConfig::EraseInputEventByKeyCode(Engine::InputMap& map, std::string_view action, int keycode) {
    for (const auto& e : map.ActionGetEvents(action))
        if (HasKeycode(*e, keycode)) {
            const auto keep = e; // the map's copy goes away with the erase
            return map.ActionEraseEvent(action, *keep);
        }
    return false;
}
