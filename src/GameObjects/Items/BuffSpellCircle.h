// The paladin's buff effect: a circle that expands on the floor where a buff was cast, with a
// burst of sparks, and frees itself when its animation ends. A visual only.
#pragma once

#include <memory>

#include "Engine/Canvas/Node2D.h"

namespace Engine {
class AnimationPlayer;
class CpuParticles2D;
class Layout;
} // namespace Engine

class BuffSpellCircle : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Items/BuffSpellCircle";
    static constexpr Engine::Vector2 BaseSize{125.0f, 76.0f};
    static constexpr int DrawOrder = 1;
    static constexpr double ExpandSeconds = 0.6;

    BuffSpellCircle() : Engine::Node2D("BuffSpellCircle") {}

    // Shows a circle of that radius at the position in the running match; none without one.
    static BuffSpellCircle* Create(Engine::Vector2 position, double radius = BaseSize.x);
    // Places the circle and starts it.
    void Display(Engine::Vector2 position, double radius = BaseSize.x);
    void _OnAnimationFinished(const std::string& name);

    // Builds the layout's parts (the layout calls it).
    void BuildParts();

private:
    Engine::AnimationPlayer* _Player = nullptr;
    Engine::CpuParticles2D* _Particles = nullptr;
    // The layout, held once it was first loaded.
    static inline std::shared_ptr<Engine::Layout> _Layout;
};
