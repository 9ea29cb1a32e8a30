// The CPU particle simulation behind the particle emitter node: a fixed pool of `amount`
// particles that are emitted in turn over each lifetime cycle (explosiveness 1 emits them all
// at once), move under velocity, gravity and damping, and scale and colour over their life.
// The pool is only resized when the amount changes; nothing is allocated per particle. The
// number alive is kept as particles are born and die, so a step with nobody alive walks no pool.
// Seeded, so a burst at a fixed seed and time is the same every run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Random.h"

namespace Engine {

enum class EmissionShape { Point, Circle, Rectangle };

struct ParticleParams {
    float lifetime = 1.0f;
    float lifetimeRandomness = 0.0f;   // 0..1: a particle lives lifetime * (1 - r * random)
    bool oneShot = false;
    float explosiveness = 0.0f;        // 0 = spread over the cycle, 1 = all at once
    float speedScale = 1.0f;
    EmissionShape shape = EmissionShape::Point;
    float circleRadius = 1.0f;
    Vector2 rectExtents{1.0f, 1.0f};   // half size
    Vector2 direction{1.0f, 0.0f};
    float spreadDegrees = 45.0f;       // either side of the direction
    float velocityMin = 0.0f, velocityMax = 0.0f;
    Vector2 gravity{0.0f, 980.0f};
    float dampingMin = 0.0f, dampingMax = 0.0f; // speed lost per second
    float scaleMin = 1.0f, scaleMax = 1.0f;
    // Scale and colour over life: points (t in 0..1, value), linear between; empty = constant.
    std::vector<std::pair<float, float>> scaleCurve;
    std::vector<std::pair<float, Color>> colorRamp;
    Color color = Colors::White;
    bool localCoords = false;          // particles follow the emitter after they are emitted
};

struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float baseScale = 1.0f;
    float damping = 0.0f;
    bool active = false;

    float LifeRatio() const { return lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f; }
};

class ParticleSimulation {
public:
    explicit ParticleSimulation(int amount = 8);

    ParticleParams& Params() { return _Params; }
    const ParticleParams& Params() const { return _Params; }

    // Resizes the pool; live particles in the kept slots go on.
    void SetAmount(int amount);
    int GetAmount() const { return int(_Pool.size()); }
    void SetEmitting(bool emitting);
    bool IsEmitting() const { return _Emitting; }
    // Kills every particle and starts a new cycle (emitting on).
    void Restart();
    void SetSeed(std::uint64_t seed) { _Random.SetSeed(seed); }

    // Advances by delta seconds. emitter: the emitter's transform in the space particles live
    // in (identity for local coordinates). Returns true once when a one-shot run has ended
    // (every particle emitted and dead).
    bool Update(float delta, const Transform2D& emitter);
    // The same, with the emitter's transform asked of source(owner) only when a particle is
    // emitted in this step (at most once a step): most steps of a steady emitter emit nothing.
    using EmitterSource = Transform2D (*)(const void* owner);
    bool Update(float delta, EmitterSource source, const void* owner);

    const std::vector<Particle>& Particles() const { return _Pool; }
    int ActiveCount() const { return _Active; }
    // Nothing can happen in any Update until a setting changes: not emitting, no particle alive
    // and no end of a one-shot run still to report.
    bool IsAtRest() const { return !_Emitting && !(_Params.oneShot && !_FinishReported) && _Active == 0; }
    float ScaleAt(const Particle& p) const;
    Color ColorAt(const Particle& p) const;

private:
    void Emit(Particle& p, const Transform2D& emitter, float age);
    // Moves and ages one live particle; false once it has died. (Here, to be inlined: it runs
    // for every live particle of every emitter, every step.)
    bool Step(Particle& p, float dt) const {
        p.velocity += _Params.gravity * dt;
        if (p.damping > 0.0f) {
            const float speed = p.velocity.Length();
            const float reduced = std::max(0.0f, speed - p.damping * dt);
            p.velocity = speed > 0 ? p.velocity * (reduced / speed) : Vector2{};
        }
        p.position += p.velocity * dt;
        p.age += dt;
        if (p.age >= p.lifetime) p.active = false;
        return p.active;
    }

    ParticleParams _Params;
    std::vector<Particle> _Pool;
    RandomGenerator _Random{1};
    int _Active = 0;         // particles alive in the pool
    float _Time = 0.0f;      // within the current cycle
    bool _Emitting = true;
    bool _CycleEmits = true; // this cycle still emits (a one-shot emits in its first only)
    bool _FinishReported = false;
};

} // namespace Engine
