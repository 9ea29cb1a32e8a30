// A game-controller axis moved. AxisValue runs from -1 to 1 (triggers 0 to 1). In a binding the
// sign of AxisValue is the direction the action listens to; -1 as Device means any controller.
#pragma once

#include "Engine/Core/InputEvent.h"

namespace Engine {

class InputEventJoypadMotion : public InputEvent {
public:
    int Device = -1;
    int Axis = 0;
    float AxisValue = 0.0f;

    InputEventJoypadMotion() = default;
    InputEventJoypadMotion(int axis, float value, int device = -1) : Device(device), Axis(axis), AxisValue(value) {}
};

} // namespace Engine
