// A marker a developer can put into a map: the outline of the rectangle creatures are kept in
// (knockback ends at its edge), in indian red, 5 px wide, in the marker's own coordinates (at
// the world origin it outlines the world rectangle). It draws nothing else and asks for no
// redraw of its own.
#pragma once

#include "Engine/Canvas/Node2D.h"

class DebugObj : public Engine::Node2D {
public:
    static constexpr Engine::Color OutlineColor{0xCD / 255.0f, 0x5C / 255.0f, 0x5C / 255.0f, 1.0f};
    static constexpr float OutlineWidth = 5.0f;

    DebugObj();

protected:
    void Draw(Engine::Painter& painter) override;
};
