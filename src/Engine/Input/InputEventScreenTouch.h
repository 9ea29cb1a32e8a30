// A finger touched or left the screen. Index tells fingers apart (0 is the first finger down).
#pragma once

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Math.h"

namespace Engine {

class InputEventScreenTouch : public InputEvent {
public:
    int Index = 0;
    bool Pressed = false;
    Vector2 Position;

    InputEventScreenTouch() = default;
    InputEventScreenTouch(int index, bool pressed, Vector2 position) : Index(index), Pressed(pressed), Position(position) {}
};

} // namespace Engine
