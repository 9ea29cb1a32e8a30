// The railgun's rail: a line from the muzzle (point 0, the blast's own origin) through the
// target and on past the edge of the playable screen (point 1). A blast charges (1.5 s: the
// line starts wide and half opaque and narrows and fades to nothing while following the target),
// pauses (0.25 s), fires (0.33 s: the rail at its full width with two lightning lines, and a
// collision area along it) and fades (0.25 s) back to idle. It reports the creatures in the rail
// once per blast (Blasted, possibly empty), on the physics step after the rail has had one step
// to find them; creatures entering after that report are not listed. It computes no damage: the
// railgun deals it. One per railgun, reused; it lives as long as its railgun. Counts game time.
#pragma once

#include <vector>

#include "Engine/Canvas/Line2D.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class Area2D;
class CollisionObject2D;
class CollisionShape2D;
} // namespace Engine
class Lightning;

class RailgunBlast : public Engine::Line2D {
public:
    enum class BlastState { Idle, Charging, DramaticPausing, Firing, Fading };

    static constexpr const char* LayoutPath = "Util/RailgunBlast";
    static constexpr double BaseBlastWidth = 30.0;
    static constexpr double StartingWidthFactor = 2.5;
    static constexpr Engine::Color DefaultChargingColor = Engine::Color::FromRgb(0x008080);
    // The charging colour lightened by 0.2.
    static constexpr Engine::Color DefaultFiringColor{DefaultChargingColor.r + (1.0f - DefaultChargingColor.r) * 0.2f,
                                                      DefaultChargingColor.g + (1.0f - DefaultChargingColor.g) * 0.2f,
                                                      DefaultChargingColor.b + (1.0f - DefaultChargingColor.b) * 0.2f,
                                                      1.0f};

    RailgunBlast();

    // Starts a blast toward the world point (only from Idle: the owner asks IsReady).
    void Blast(Engine::Vector2 target);
    // The world point the rail runs through; the railgun keeps writing it while the blast runs.
    void SetTarget(Engine::Vector2 target);
    Engine::Vector2 GetTarget() const { return _Target; }
    // The far end for a world point, in the blast's own frame: the point pushed on from the
    // muzzle's direction by the length of the playable screen's diagonal.
    Engine::Vector2 ExtendedTargetFor(Engine::Vector2 target) const;

    bool IsCharging() const { return State == BlastState::Charging; }
    bool IsReady() const { return State == BlastState::Idle; }

    Engine::Signal<const std::vector<CreatureRef>&> Blasted;

    // ---- settings ----
    double BlastWidth = BaseBlastWidth;
    double ChargeTimeSeconds = 1.5;
    double PauseTimeSeconds = 0.25;
    double FiringTimeSeconds = 0.33;
    double FadingTimeSeconds = 0.25;
    double FiringAlpha = 0.75;
    double EasingPower = 2.0;
    BlastState State = BlastState::Idle;
    Engine::Color ChargingColor = DefaultChargingColor;
    Engine::Color FiringColor = DefaultFiringColor;
    double MaxOpacity = 1.0;

    // ---- state ----
    double ChargeTimeLeft = 0.0;
    double PauseTimeLeft = 0.0;
    double FiringTimeLeft = 0.0;
    double FadingTimeLeft = 0.0;
    double StartingWidth = BaseBlastWidth * StartingWidthFactor;
    double StartingAlpha = 0.5;
    Engine::Vector2 ExtendedTarget{};
    std::vector<CreatureRef> CreaturesHit;
    bool ReportCreaturesHit = false;

    // The layout's parts.
    Engine::Area2D* Area = nullptr;
    Engine::CollisionShape2D* AreaShape = nullptr;
    Lightning* Lightning1 = nullptr;
    Lightning* Lightning2 = nullptr;

    void _OnBodyEntered(Engine::CollisionObject2D* body);

protected:
    void Process(double delta) override;
    void PhysicsProcess(double delta) override;

private:
    void SetAlpha(double alpha);
    void SwitchCollision(bool on);
    void ClearLightning();

    Engine::Vector2 _Target{250.0f, 0.0f};
    // A report check asked for by a firing frame, run by the next physics step.
    bool _ReportCheckPending = false;
};
