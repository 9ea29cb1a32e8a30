// The phoenix nova's ring, shown once where the nova is released: it expands and frees itself
// when its animation ends.
#pragma once

#include <string>

#include "Engine/Canvas/Node2D.h"

class PhoenixNova : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Items/PhoenixNova";
    PhoenixNova();
    // A nova at the point, added under the match; none without a match or its layout.
    static PhoenixNova* Create(Engine::Vector2 point);
    void _OnAnimationFinished(const std::string& name);

protected:
    void EnterTree() override;
};
