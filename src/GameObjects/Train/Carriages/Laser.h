// The laser carriage ("laser"): holds a thin beam on one creature and ticks it at its attack
// rate, each tick on the same creature harder than the last (up to a cap that grows with the
// star level). The ramp survives a stop halved. It keeps its target until the target dies or
// leaves its range; under Smart targeting a boss in range takes the beam over. It never starts
// the shared attack cooldown: its rhythm is its own tick, run at the fixed physics rate.
#pragma once

#include <cstdint>
#include <memory>

#include "Engine/Core/Signal.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class CpuParticles2D;
class Line2D;
class Node2D;
class Tween;
} // namespace Engine
class InGameSFXPlayer;

class Laser : public DefensiveCarriage {
public:
    static constexpr const char* BeamSound = "Resources/SoundEffects/Carriages/LaserBeam.wav";
    static constexpr double DamageScaling = 0.45;
    static constexpr double AttackSpeedScaling = 0.2;
    static constexpr double MaxRangeScaling = 0.33;
    static constexpr double BaseDamageIncreasePerTick = 0.07;
    static constexpr double DamageIncreaseScaling = 0.07;
    static constexpr std::int64_t BaseMaxTicks = 25;
    static constexpr double BaseMaxWidth = 7.0;
    static constexpr double MaxWidthCap = 15.0;
    static constexpr double GlowExtraWidth = 2.0;
    static constexpr double WidenSeconds = 0.2;
    static constexpr double NarrowSeconds = 0.1;

    Laser();

    double _TickCountdown = 0.0;
    double _MaxWidth = BaseMaxWidth;
    std::int64_t _TicksOnSameTarget = 0;
    std::int64_t _MaxTicksOnSameTarget = BaseMaxTicks;
    double _DamageScalingPerTick = BaseDamageIncreasePerTick;

    bool IsFiring() const { return _IsFiring; }
    // On: emitters and the fixed-rate tick on, the beam widens, the hum plays. Off: the ramp is
    // halved (rounded down), the beam narrows, the hum stops. Setting the present value does
    // nothing.
    void SetIsFiring(bool firing);
    // The beam's end in the carriage's own frame.
    Engine::Vector2 TargetPoint() const { return _TargetPoint; }
    // Turns the carriage to the world point and lays the beam (lines, particles) to it.
    void SetTargetPoint(Engine::Vector2 world_point);

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One tick on the target, ramped by the ticks already held on it; true when it killed.
    bool DealTickDamage(Creature* target);
    void OnConfigUpdated();
    // The fixed-rate step while firing (the tree calls it at the physics rate).
    void PhysicsProcess(double delta) override;

    Engine::Line2D* LaserBeam() const { return _LaserBeam; }
    Engine::Line2D* LaserBeamGlow() const { return _LaserBeamGlow; }
    Engine::CpuParticles2D* MuzzleParticles() const { return _MuzzleParticles; }
    Engine::CpuParticles2D* ImpactParticles() const { return _ImpactParticles; }
    Engine::CpuParticles2D* BeamParticles() const { return _BeamParticles; }
    InGameSFXPlayer* BeamSFX() const { return _SFX; }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    void _FindNodes();

    bool _IsFiring = false;
    Engine::Vector2 _TargetPoint{};
    std::shared_ptr<Engine::Tween> _WidthTween;
    Engine::Node2D* _Muzzle = nullptr;
    Engine::Line2D* _LaserBeam = nullptr;
    Engine::Line2D* _LaserBeamGlow = nullptr;
    Engine::CpuParticles2D* _MuzzleParticles = nullptr;
    Engine::CpuParticles2D* _ImpactParticles = nullptr;
    Engine::CpuParticles2D* _BeamParticles = nullptr;
    InGameSFXPlayer* _SFX = nullptr;
    Engine::Connection _ConfigConnection;
};
