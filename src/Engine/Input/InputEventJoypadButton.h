// A game-controller button press or release. Device is the controller's id (SDL's instance id,
// stable while it stays connected); in a binding, -1 means any controller.
#pragma once

#include "Engine/Core/InputEvent.h"

namespace Engine {

class InputEventJoypadButton : public InputEvent {
public:
    int Device = -1;
    int ButtonIndex = 0;
    bool Pressed = false;

    InputEventJoypadButton() = default;
    InputEventJoypadButton(int button, bool pressed, int device = -1)
        : Device(device), ButtonIndex(button), Pressed(pressed) {}
};

} // namespace Engine
