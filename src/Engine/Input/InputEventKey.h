// A key press, release or auto-repeat (echo). Keycode is the key's meaning in the current
// layout, PhysicalKeycode its place on the keyboard (SDL scancode); either may be 0 in a binding.
#pragma once

#include "Engine/Core/InputEvent.h"
#include "Engine/Input/KeyCodes.h"

namespace Engine {

class InputEventKey : public InputEvent {
public:
    int Keycode = Key::None;
    int PhysicalKeycode = 0;
    bool Pressed = false;
    bool Echo = false;
    bool AltPressed = false;
    bool ShiftPressed = false;
    bool CtrlPressed = false;
    bool MetaPressed = false;

    InputEventKey() = default;
    InputEventKey(int keycode, bool pressed, int modifiers = 0) : Keycode(keycode), Pressed(pressed) {
        SetModifiers(modifiers);
    }

    // KeyModifier bits.
    int GetModifiers() const {
        return (ShiftPressed ? KeyModifier::Shift : 0) | (CtrlPressed ? KeyModifier::Ctrl : 0) |
               (AltPressed ? KeyModifier::Alt : 0) | (MetaPressed ? KeyModifier::Meta : 0);
    }
    void SetModifiers(int modifiers) {
        ShiftPressed = modifiers & KeyModifier::Shift;
        CtrlPressed = modifiers & KeyModifier::Ctrl;
        AltPressed = modifiers & KeyModifier::Alt;
        MetaPressed = modifiers & KeyModifier::Meta;
    }
};

} // namespace Engine
