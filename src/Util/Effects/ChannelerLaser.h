// The channeler's beam: a line and its glow from the channeler to the objective, with sparks at
// both ends and along the beam. Its width grows by one with each of the channeler's damage
// steps, held to 1..7 (the glow one wider).
#pragma once

#include "Engine/Canvas/Node2D.h"

namespace Engine {
class CpuParticles2D;
class Line2D;
} // namespace Engine

class ChannelerLaser : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "Util/Effects/ChannelerLaser";
    // One above the objective.
    static constexpr int DrawOrder = 6;
    static constexpr int MinWidth = 1, MaxWidth = 7, StartingWidth = 2;

    ChannelerLaser() : Engine::Node2D("ChannelerLaser") {}

    // A new beam from the layout in the resource cache, or none when it cannot be had.
    static std::unique_ptr<ChannelerLaser> Create();
    void IncrementWidth();
    void SetWidth(int width);
    int GetWidth() const { return _Width; }
    Engine::Vector2 GetTarget() const { return _Target; }
    Engine::Line2D* Beam() const { return _Beam; }
    Engine::Line2D* Glow() const { return _Glow; }

    // Builds the layout's parts (the layout calls it).
    void BuildParts();

protected:
    void EnterTree() override;

private:
    int _Width = StartingWidth;
    Engine::Vector2 _Target{};
    Engine::Line2D* _Beam = nullptr;
    Engine::Line2D* _Glow = nullptr;
    Engine::CpuParticles2D* _Muzzle = nullptr;
    Engine::CpuParticles2D* _Impact = nullptr;
    Engine::CpuParticles2D* _Along = nullptr;
};
