// A readable text form of input events, for rebinding buttons and as the fallback where no
// controller glyph exists: "Ctrl+Shift+A", "Space", "Mouse Left", "Wheel Up", "Joypad A",
// "Left Stick Up"; typed text as itself. Key names are SDL's (Key::Name), except the left and
// right modifier keys, named once ("Shift"), as bindings treat them. Empty for events that
// have no sensible name.
#pragma once

#include <string>

#include "Engine/Core/InputEvent.h"

namespace Engine {

class InputEventAsText {
public:
    static std::string Describe(const InputEvent& event);
    // With the modifier names in front ("Ctrl+S"); a modifier key alone is just its name.
    static std::string KeyText(int keycode, int modifiers = 0);
    // The same for a key by its place on the keyboard (SDL's scancode name, "Q" whatever the
    // layout), the held modifiers in front in KeyText's order.
    static std::string PhysicalKeyText(int scancode, int modifiers = 0);
    static std::string MouseButtonName(int button);
    static std::string JoyButtonName(int button);
    // The stick or trigger and the direction the sign gives.
    static std::string JoyAxisName(int axis, float value);
};

} // namespace Engine
