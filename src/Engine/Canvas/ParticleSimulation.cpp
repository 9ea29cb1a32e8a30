/*
 * Runs a fixed pool of particle slots through repeating emission cycles. Update first moves and
 * ages the live particles, then walks the part of the cycle that the step covers and hands each
 * slot that falls due to Emit, which refills it and catches it up to the end of the step. _Active
 * has to agree with the slots' active flags, because Update uses it to skip or cut short the pool
 * walk and to decide when a one-shot run is over. ScaleAt and ColorAt only read, deriving the look
 * from a particle's age.
 */
#include "Engine/Canvas/ParticleSimulation.h"

namespace Engine {

ParticleSimulation::ParticleSimulation(int amount) { SetAmount(amount); }

void ParticleSimulation::SetAmount(int amount) {
    _Pool.resize(std::size_t(std::clamp(amount, 1, 100000)));
    _Active = 0;
    // Shrinking can cut off live slots, so the count is taken afresh.
    for (const Particle& p : _Pool) _Active += p.active ? 1 : 0;
}

void ParticleSimulation::SetEmitting(bool emitting) {
    // Only the change from off to on restarts the cycle; repeating true leaves the clock alone.
    // Live particles stay, unlike in Restart.
    if (emitting && !_Emitting) {
        _Time = 0.0f;
        _CycleEmits = true;
        _FinishReported = false;
    }
    _Emitting = emitting;
}

void ParticleSimulation::Restart() {
    for (Particle& p : _Pool) p.active = false;
    _Active = 0;
    _Time = 0.0f;
    _Emitting = true;
    _CycleEmits = true;
    _FinishReported = false;
}

// Random draws happen in a fixed order, so adding or moving one changes what a given seed
// produces.
void ParticleSimulation::Emit(Particle& p, const Transform2D& emitter, float age) {
    const ParticleParams& q = _Params;
    Vector2 local;
    switch (q.shape) {
        case EmissionShape::Circle: {
            const float a = float(_Random.Randf()) * Tau;
            // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
            // radius, which encloses a quarter of the area.
            const float r = q.circleRadius * std::sqrt(float(_Random.Randf()));
            local = Vector2::FromAngle(a) * r;
            break;
        }
        case EmissionShape::Rectangle:
            local = {float(_Random.RandfRange(-q.rectExtents.x, q.rectExtents.x)),
                     float(_Random.RandfRange(-q.rectExtents.y, q.rectExtents.y))};
            break;
        case EmissionShape::Point: break;
    }
    const float spread = DegToRad(q.spreadDegrees) * float(_Random.RandfRange(-1.0, 1.0));
    const Vector2 dir = q.direction.Normalized().Rotated(spread);
    const float speed = float(_Random.RandfRange(q.velocityMin, q.velocityMax));
    p.position = emitter.Xform(local);
    // Normalised after the transform, so the emitter's scale doesn't alter the speed.
    p.velocity = emitter.BasisXform(dir).Normalized() * speed;
    p.lifetime = q.lifetime * (1.0f - std::clamp(q.lifetimeRandomness, 0.0f, 1.0f) * float(_Random.Randf()));
    p.baseScale = float(_Random.RandfRange(q.scaleMin, q.scaleMax));
    p.damping = float(_Random.RandfRange(q.dampingMin, q.dampingMax));
    p.age = 0.0f;
    // A slot may come due while its particle is still alive; it is then overwritten and not
    // counted twice.
    if (!p.active) ++_Active;
    p.active = true;
    if (age > 0.0f && !Step(p, age)) --_Active;
}

bool ParticleSimulation::Update(float delta, const Transform2D& emitter) {
    return Update(delta, [](const void* given) { return *static_cast<const Transform2D*>(given); }, &emitter);
}

bool ParticleSimulation::Update(float delta, EmitterSource source, const void* owner) {
    delta *= std::max(0.0f, _Params.speedScale);
    if (!(delta > 0.0f)) return false;
    const float lifetime = std::max(0.001f, _Params.lifetime);
    if (_Active > 0) {
        // Counts down the particles alive at the start, since _Active itself drops during the
        // walk.
        int left = _Active;
        for (Particle& p : _Pool) {
            if (!p.active) continue;
            if (!Step(p, delta)) --_Active;
            if (--left == 0) break;
        }
    }

    const int n = int(_Pool.size());
    // With lifetime 2 and explosiveness 0.75, all slots fall due within the first 0.5 seconds.
    const float spreadTime = lifetime * (1.0f - std::clamp(_Params.explosiveness, 0.0f, 1.0f));
    // Walk the cycles this step covers; each slot is due once per cycle at its own time, in
    // half-open windows so a time on a window's edge counts once.
    Transform2D emitter;
    bool haveEmitter = false;
    float remaining = delta;
    while (remaining > 0.0f) {
        const float from = _Time;
        const float to = std::min(lifetime, _Time + remaining);
        if (!(to > from)) break;
        if (_Emitting && _CycleEmits) {
            // A slot's time grows with its index, so only the slots due in [from, to) are
            // visited: a step emits a few particles without walking the whole pool.
            int i = 0;
            if (!(spreadTime > 0.0f)) {
                if (from > 0.0f) i = n; // all are due at 0 of the cycle
            } else {
                // Jumps close to the first due slot; rounding may land too far, so the loop below
                // steps back.
                i = int(std::clamp(from / spreadTime * float(n), 0.0f, float(n)));
                while (i > 0 && spreadTime * float(i - 1) / float(n) >= from) --i;
            }
            for (; i < n; ++i) {
                const float at = spreadTime * float(i) / float(n);
                if (at >= to) break;
                if (!(at >= from)) continue;
                if (!haveEmitter) {
                    emitter = source(owner);
                    haveEmitter = true;
                }
                // The age is the time from the slot's due moment to the step's end. With lifetime
                // 1, _Time 0.9 and delta 0.3, a slot due at 0.95 starts aged 0.25; after the wrap,
                // one due at 0.1 starts aged 0.1.
                Emit(_Pool[i], emitter, from + remaining - at);
            }
        }
        remaining -= to - from;
        _Time = to;
        if (_Time >= lifetime) {
            _Time = 0.0f;
            if (_Params.oneShot) _CycleEmits = false;
        }
    }
    // Cycle time also runs while emitting is off, so a one-shot stopped early still reports its
    // end.
    if (_Params.oneShot && !_CycleEmits && !_FinishReported && _Active == 0) {
        _FinishReported = true;
        _Emitting = false;
        return true;
    }
    return false;
}

float ParticleSimulation::ScaleAt(const Particle& p) const {
    const auto& curve = _Params.scaleCurve;
    float k = 1.0f;
    if (!curve.empty()) {
        const float t = p.LifeRatio();
        // Past the last point its value holds. Points must ascend in t: with (0.2, 1) and (0.6,
        // 3), t 0.3 gives 1.5.
        k = curve.back().second;
        if (t <= curve.front().first) k = curve.front().second;
        else
            for (std::size_t i = 0; i + 1 < curve.size(); ++i)
                if (t <= curve[i + 1].first) {
                    const float span = curve[i + 1].first - curve[i].first;
                    k = Lerp(curve[i].second, curve[i + 1].second, span > 0 ? (t - curve[i].first) / span : 1.0f);
                    break;
                }
    }
    return p.baseScale * k;
}

Color ParticleSimulation::ColorAt(const Particle& p) const {
    const auto& ramp = _Params.colorRamp;
    Color c = Colors::White;
    if (!ramp.empty()) {
        const float t = p.LifeRatio();
        c = ramp.back().second;
        if (t <= ramp.front().first) c = ramp.front().second;
        else
            for (std::size_t i = 0; i + 1 < ramp.size(); ++i)
                if (t <= ramp[i + 1].first) {
                    const float span = ramp[i + 1].first - ramp[i].first;
                    c = ramp[i].second.Lerp(ramp[i + 1].second, span > 0 ? (t - ramp[i].first) / span : 1.0f);
                    break;
                }
    }
    return _Params.color * c;
}

} // namespace Engine
