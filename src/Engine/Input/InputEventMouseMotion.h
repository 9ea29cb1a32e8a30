// The mouse moved: the new position and the movement since the last motion, in window pixels.
#pragma once

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Math.h"

namespace Engine {

class InputEventMouseMotion : public InputEvent {
public:
    Vector2 Position;
    Vector2 Relative;
    // Bit (1 << (button - 1)) for every mouse button held during the motion.
    int ButtonMask = 0;

    InputEventMouseMotion() = default;
    InputEventMouseMotion(Vector2 position, Vector2 relative) : Position(position), Relative(relative) {}
};

} // namespace Engine
