/*
 * Tracks which kind of input is in use and turns an action's bindings into picture paths for it.
 * SetInputType stores the type and pad and then signals; GetCurrentFamily derives the picture
 * family from them, asking Input for the pad's name. GetGlyph walks the action's bindings in
 * InputMap and takes the first that GlyphForEvent can draw in that family.
 */
#include "Engine/Input/ControllerGlyphs.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"

namespace Engine {

namespace {

// Picture names of the pad inputs, by SDL's positional button and axis numbers; every pad
// family has a picture of each name, drawn in its own style.
constexpr std::array<std::string_view, JoyButton::Count> ButtonNames = {
    "a", "b", "x", "y", "back", "guide", "start", "left_stick_press", "right_stick_press", "left_shoulder",
    "right_shoulder", "dpad_up", "dpad_down", "dpad_left", "dpad_right", "misc", "paddle1", "paddle2", "paddle3",
    "paddle4", "touchpad"};
// Both axes of a stick share one picture, so the glyph does not show the direction of the binding.
constexpr std::array<std::string_view, JoyAxis::Count> AxisNames = {"left_stick", "left_stick", "right_stick",
                                                                    "right_stick", "left_trigger", "right_trigger"};

// For the Xbox family and "a" this gives "Resources/Glyphs/Xbox/a.png". The file's existence is
// not checked.
std::string Path(GlyphFamily family, std::string_view name) {
    return "Resources/Glyphs/" + std::string(ControllerGlyphs::FamilyFolder(family)) + "/" + std::string(name) + ".png";
}

// Keys drawn on the wide cap; every other key gets the narrow one.
bool IsWideKey(int keycode) {
    return keycode == Key::Space || keycode == Key::Enter || keycode == Key::KeypadEnter || keycode == Key::Backspace ||
           keycode == Key::Tab || keycode == Key::Escape || keycode == Key::Delete;
}

} // namespace

ControllerGlyphs& ControllerGlyphs::Get() {
    static ControllerGlyphs glyphs;
    return glyphs;
}

void ControllerGlyphs::SetTouchMode(bool on) {
    if (on == _TouchMode) return;
    _TouchMode = on;
    // Switching the mode off leaves the input type alone; it changes with the next SetInputType.
    if (on) SetInputType(InputType::Touch);
}

void ControllerGlyphs::SetInputType(InputType type, int device) {
    // The device counts only for pads. Dropping it here keeps a keyboard event with another device
    // number from passing for a change.
    if (type != InputType::Controller) device = -1;
    if (type == _Type && device == _Device) return;
    // Both fields are set before the signal, so a listener that asks for glyphs already gets the
    // new family. Moving from one pad to another signals too, with the same type, since the family
    // may differ.
    _Type = type;
    _Device = device;
    InputTypeChanged.Emit(type);
}

GlyphFamily ControllerGlyphs::FamilyForJoypadName(std::string_view name) {
    std::string lower(name);
    // std::tolower is undefined for negative values, so the character goes through unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
    // Words are sought anywhere in the lowered name: "PS4 Controller" becomes "ps4 controller" and
    // matches "ps4". This group is tested first and wins when a name fits both.
    if (has("playstation") || has("dualshock") || has("dualsense") || has("ps3") || has("ps4") || has("ps5") || has("sony"))
        return GlyphFamily::PlayStation;
    if (has("nintendo") || has("switch") || has("joy-con") || has("joycon") || has("pro controller"))
        return GlyphFamily::Switch;
    return GlyphFamily::Xbox;
}

GlyphFamily ControllerGlyphs::GetCurrentFamily() const {
    switch (_Type) {
        case InputType::Touch: return GlyphFamily::Touch;
        // A pad that is no longer connected has an empty name, which falls through to the Xbox
        // style.
        case InputType::Controller: return FamilyForJoypadName(Input::Get().GetJoyName(_Device));
        case InputType::KeyboardMouse: break;
    }
    return GlyphFamily::Keyboard;
}

std::string_view ControllerGlyphs::FamilyFolder(GlyphFamily family) {
    switch (family) {
        case GlyphFamily::Keyboard: return "Keyboard";
        case GlyphFamily::Xbox: return "Xbox";
        case GlyphFamily::PlayStation: return "PlayStation";
        case GlyphFamily::Switch: return "Switch";
        case GlyphFamily::Touch: return "Touch";
    }
    return "Keyboard";
}

// Returns an empty glyph when binding and family do not fit. Touch always ends that way here,
// because GetGlyph answers it before looking at bindings.
Glyph ControllerGlyphs::GlyphForEvent(const InputEvent& binding, GlyphFamily family) {
    const bool pad = family == GlyphFamily::Xbox || family == GlyphFamily::PlayStation || family == GlyphFamily::Switch;
    if (family == GlyphFamily::Keyboard) {
        // Key caps are blank pictures, so the key's text goes along as the label. Most mouse and
        // pad pictures need none.
        if (const auto* key = dynamic_cast<const InputEventKey*>(&binding))
            return {Path(family, IsWideKey(key->Keycode) ? "key_wide" : "key"), InputMap::ToText(binding)};
        if (const auto* mouse = dynamic_cast<const InputEventMouseButton*>(&binding)) {
            switch (mouse->ButtonIndex) {
                case MouseButton::Left: return {Path(family, "mouse_left"), {}};
                case MouseButton::Right: return {Path(family, "mouse_right"), {}};
                case MouseButton::Middle: return {Path(family, "mouse_middle"), {}};
                case MouseButton::WheelUp: return {Path(family, "mouse_wheel_up"), {}};
                case MouseButton::WheelDown: return {Path(family, "mouse_wheel_down"), {}};
                default: return {Path(family, "mouse_extra"), InputMap::ToText(binding)};
            }
        }
    } else if (pad) {
        if (const auto* button = dynamic_cast<const InputEventJoypadButton*>(&binding)) {
            // A binding may hold a number beyond the name table; it then yields no glyph instead
            // of reading past the end.
            if (button->ButtonIndex >= 0 && button->ButtonIndex < JoyButton::Count)
                return {Path(family, ButtonNames[static_cast<std::size_t>(button->ButtonIndex)]), {}};
        } else if (const auto* axis = dynamic_cast<const InputEventJoypadMotion*>(&binding)) {
            if (axis->Axis >= 0 && axis->Axis < JoyAxis::Count)
                return {Path(family, AxisNames[static_cast<std::size_t>(axis->Axis)]), {}};
        }
    }
    return {};
}

Glyph ControllerGlyphs::GetGlyph(std::string_view action, GlyphFamily family) const {
    const InputMap& map = InputMap::Get();
    if (!map.HasAction(action)) return {};
    // A touch screen has no bindings: every action shows the tap picture.
    if (family == GlyphFamily::Touch) return {Path(family, "tap"), {}};
    // With Space bound first and pad button "a" second, the Xbox family skips the key, whose glyph
    // is invalid, and returns "a". Null entries are passed over.
    for (const auto& event : map.ActionGetEvents(action))
        if (event)
            if (Glyph glyph = GlyphForEvent(*event, family); glyph.IsValid()) return glyph;
    return {};
}

// Silent: no signal is sent, and connected listeners stay connected.
void ControllerGlyphs::Reset() {
    _TouchMode = false;
    _Type = InputType::KeyboardMouse;
    _Device = -1;
}

} // namespace Engine
