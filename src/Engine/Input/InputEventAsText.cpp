/*
 * Turns an input event into a short label for display. Describe finds the event's concrete type by
 * dynamic_cast and passes its code, button or axis to the matching name function, while typed text
 * is returned as it stands. KeyText and PhysicalKeyText both put their modifiers in front through
 * ModifierPrefix. Nothing is kept between calls, and an empty string is the answer for an event
 * without a name.
 */
#include "Engine/Input/InputEventAsText.h"

#include <SDL2/SDL_keyboard.h>

#include <iterator>

#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventText.h"

namespace Engine {

namespace {
// The order is fixed by the tests here, not by the order of pressing: Shift and Ctrl together give
// "Ctrl+Shift+". InputMap::ToText spells out the same order on its own, so a change here has to be
// repeated there.
std::string ModifierPrefix(int modifiers) {
    std::string out;
    if (modifiers & KeyModifier::Ctrl) out += "Ctrl+";
    if (modifiers & KeyModifier::Alt) out += "Alt+";
    if (modifiers & KeyModifier::Shift) out += "Shift+";
    if (modifiers & KeyModifier::Meta) out += "Meta+";
    return out;
}
} // namespace

std::string InputEventAsText::KeyText(int keycode, int modifiers) {
    std::string name;
    switch (keycode) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: name = "Shift"; break;
        case SDLK_LCTRL: case SDLK_RCTRL: name = "Ctrl"; break;
        case SDLK_LALT: case SDLK_RALT: name = "Alt"; break;
        case SDLK_LGUI: case SDLK_RGUI: name = "Meta"; break;
        default: name = Key::Name(keycode); break;
    }
    // A key code without a name still gets a label from its number, and the modifiers are left out
    // of that form. Key::None gives an empty string even when modifiers are passed.
    if (name.empty()) return keycode == Key::None ? std::string() : "Key " + std::to_string(keycode);
    // the key's own modifier bit is not repeated in front of it
    return ModifierPrefix(modifiers & ~Key::ModifierBit(keycode)) + name;
}

std::string InputEventAsText::PhysicalKeyText(int scancode, int modifiers) {
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    const std::string text = name && *name ? std::string(name) : "Key " + std::to_string(scancode);
    // Only the key's own modifier is taken out of the prefix. The name stays SDL's, so the left
    // Shift key reads "Left Shift" here where KeyText says "Shift".
    switch (scancode) {
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: modifiers &= ~KeyModifier::Shift; break;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: modifiers &= ~KeyModifier::Ctrl; break;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: modifiers &= ~KeyModifier::Alt; break;
        case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: modifiers &= ~KeyModifier::Meta; break;
        default: break;
    }
    return ModifierPrefix(modifiers) + text;
}

std::string InputEventAsText::MouseButtonName(int button) {
    switch (button) {
        case MouseButton::Left: return "Mouse Left";
        case MouseButton::Right: return "Mouse Right";
        case MouseButton::Middle: return "Mouse Middle";
        case MouseButton::WheelUp: return "Wheel Up";
        case MouseButton::WheelDown: return "Wheel Down";
        case MouseButton::WheelLeft: return "Wheel Left";
        case MouseButton::WheelRight: return "Wheel Right";
        case MouseButton::Extra1: return "Mouse Back";
        case MouseButton::Extra2: return "Mouse Forward";
        // Positive numbers without a case keep their number as the name; zero and negative numbers
        // have none.
        default: return button > 0 ? "Mouse " + std::to_string(button) : std::string();
    }
}

std::string InputEventAsText::JoyButtonName(int button) {
    // The button number is the index, so the order of the names must not change. Button 0 gives
    // "Joypad A", 11 gives "Joypad D-pad Up", and 15, just past the end, gives "Joypad Button 15".
    static const char* const names[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "Left Stick", "Right Stick",
                                        "Left Shoulder", "Right Shoulder", "D-pad Up", "D-pad Down", "D-pad Left", "D-pad Right"};
    if (button >= 0 && button < int(std::size(names))) return std::string("Joypad ") + names[button];
    return button >= 0 ? "Joypad Button " + std::to_string(button) : std::string();
}

std::string InputEventAsText::JoyAxisName(int axis, float value) {
    // Zero counts as positive, so a centred LeftX reads "Left Stick Right". On the vertical axes
    // negative means up. The triggers ignore the sign.
    const bool negative = value < 0.0f;
    switch (axis) {
        case JoyAxis::LeftX: return negative ? "Left Stick Left" : "Left Stick Right";
        case JoyAxis::LeftY: return negative ? "Left Stick Up" : "Left Stick Down";
        case JoyAxis::RightX: return negative ? "Right Stick Left" : "Right Stick Right";
        case JoyAxis::RightY: return negative ? "Right Stick Up" : "Right Stick Down";
        case JoyAxis::TriggerLeft: return "Left Trigger";
        case JoyAxis::TriggerRight: return "Right Trigger";
        default: return axis >= 0 ? "Joypad Axis " + std::to_string(axis) + (negative ? "-" : "+") : std::string();
    }
}

std::string InputEventAsText::Describe(const InputEvent& event) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        // The place on the keyboard is used only when there is no key code. With both set, the key
        // code wins, as it does in InputMap's matching.
        if (k->Keycode != Key::None || k->PhysicalKeycode == 0) return KeyText(k->Keycode, k->GetModifiers());
        // a binding by place on the keyboard: the key's name there (the scancode names need no window); modifiers are not shown for these
        const char* name = SDL_GetScancodeName(SDL_Scancode(k->PhysicalKeycode));
        return name && *name ? std::string(name) : "Key " + std::to_string(k->PhysicalKeycode);
    }
    if (auto* b = dynamic_cast<const InputEventMouseButton*>(&event)) return MouseButtonName(b->ButtonIndex);
    if (auto* j = dynamic_cast<const InputEventJoypadButton*>(&event)) return JoyButtonName(j->ButtonIndex);
    if (auto* m = dynamic_cast<const InputEventJoypadMotion*>(&event)) return JoyAxisName(m->Axis, m->AxisValue);
    if (auto* t = dynamic_cast<const InputEventText*>(&event)) return t->Text;
    // Mouse motion, touches, drags and text compositions end up here.
    return {};
}

} // namespace Engine
