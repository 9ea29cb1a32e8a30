// A finger moved on the screen: its new position and the movement since its last report.
#pragma once

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Math.h"

namespace Engine {

class InputEventScreenDrag : public InputEvent {
public:
    int Index = 0;
    Vector2 Position;
    Vector2 Relative;

    InputEventScreenDrag() = default;
    InputEventScreenDrag(int index, Vector2 position, Vector2 relative) : Index(index), Position(position), Relative(relative) {}
};

} // namespace Engine
