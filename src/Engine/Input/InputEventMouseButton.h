// A mouse button press or release at a position in window pixels. The wheel arrives as a press
// immediately followed by a release of a wheel "button" (MouseButton::WheelUp and so on).
#pragma once

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Math.h"
#include "Engine/Input/KeyCodes.h"

namespace Engine {

class InputEventMouseButton : public InputEvent {
public:
    int ButtonIndex = MouseButton::None;
    bool Pressed = false;
    bool DoubleClick = false;
    Vector2 Position;
    // For the wheel: how many notches this pair stands for (1 for an ordinary wheel step).
    float Factor = 1.0f;

    InputEventMouseButton() = default;
    InputEventMouseButton(int button, bool pressed, Vector2 position = {})
        : ButtonIndex(button), Pressed(pressed), Position(position) {}
};

} // namespace Engine
