/*
 * Makes a particle simulation into a canvas node that steps, reports its bounds and paints itself.
 * Advance moves the simulation on and marks the bounds stale; GetDrawRect and Draw then share one
 * lazy recalculation. The non-const Params and Simulation accessors wake a resting emitter, so the
 * stepping and drawing code reads _Sim directly, while setters go through the accessors.
 */
#include "Engine/Canvas/CpuParticles2D.h"

#include <typeinfo>

#include "Engine/Canvas/Painter.h"

namespace Engine {

CpuParticles2D::CpuParticles2D(std::string name) : Node2D(name.empty() ? "CpuParticles2D" : std::move(name)) {}

// Switching off leaves processing on, so particles already alive can play out; Advance puts the
// node to rest later.
void CpuParticles2D::SetEmitting(bool emitting) {
    Simulation().SetEmitting(emitting);
    if (emitting) SetProcess(true);
}

void CpuParticles2D::Restart() {
    Simulation().Restart();
    SetProcess(true);
}

void CpuParticles2D::Advance(double delta) {
    const ParticleParams& params = _Sim.Params();
    // World coordinates need the emitter's place only for the particles emitted in this step.
    const bool finished =
        params.localCoords
            ? _Sim.Update(float(delta), Transform2D{})
            : _Sim.Update(
                  float(delta),
                  [](const void* self) { return static_cast<const CpuParticles2D*>(self)->GetGlobalTransform(); }, this);
    // The bounds of the live particles are worked out when the renderer asks for them.
    _BoundsStale = true;
    // Nothing drawn and nothing to come: it rests (before the signal, whose receivers may start
    // it again or free it). Only an emitter whose Process is this class's own.
    if (_Sim.ActiveCount() == 0 && _Sim.IsAtRest() && typeid(*this) == typeid(CpuParticles2D)) SetProcessIdle(true);
    // This stays the last statement: a receiver may free the emitter, so no member may be touched
    // afterwards.
    if (finished) Finished.Emit();
}

void CpuParticles2D::RefreshBounds() const {
    if (!_BoundsStale) return;
    _BoundsStale = false;
    _HasBounds = false;
    const ParticleParams& params = _Sim.Params();
    if (int left = _Sim.ActiveCount(); left > 0) {
        // For a 16 by 8 texture and scales from 0.5 to 2, this is 8 * 2 * 1.5 = 24 units each way
        // from the particle's centre.
        const float half = (_Texture ? std::max(_Texture->Size().x, _Texture->Size().y) * 0.5f : 1.0f) *
                           std::max(params.scaleMin, params.scaleMax) * 1.5f;
        for (const Particle& p : _Sim.Particles()) {
            if (!p.active) continue;
            const Rect2 r(p.position - Vector2(half, half), Vector2(half * 2, half * 2));
            // The first live particle replaces the old bounds instead of merging with them, or the
            // box would keep covering places the particles have left.
            _Bounds = _HasBounds ? _Bounds.Merge(r) : r;
            _HasBounds = true;
            // Stops at the last live particle, so a large pool with few alive near its start is
            // not scanned to the end.
            if (--left == 0) break;
        }
    }
}

std::optional<Rect2> CpuParticles2D::GetDrawRect() const {
    RefreshBounds();
    // An empty rectangle, not nullopt: the renderer skips an item with an empty one, but takes
    // nullopt as unknown bounds and draws it.
    if (!_HasBounds) return Rect2{};
    if (Params().localCoords) return _Bounds;
    // world bounds back into local coordinates
    const Transform2D inv = GetGlobalTransform().AffineInverse();
    const Vector2 c[4] = {_Bounds.position, {_Bounds.End().x, _Bounds.position.y}, _Bounds.End(),
                          {_Bounds.position.x, _Bounds.End().y}};
    // The box around the four converted corners can grow: 10 by 10 world bounds seen from an
    // unscaled emitter turned by 45 degrees become about 14.1 by 14.1.
    Rect2 r(inv.Xform(c[0]), {});
    for (int i = 1; i < 4; ++i) r = r.Expand(inv.Xform(c[i]));
    return r;
}

void CpuParticles2D::Draw(Painter& painter) {
    RefreshBounds();
    if (!_HasBounds) return;
    // Kept for restoring at the end. In world mode an unrotated emitter at x 100 has its shift of
    // 100 cancelled, so a particle stored at x 130 is painted at layer x 130, not 230.
    const Transform2D itemTransform = painter.GetTransform();
    if (!_Sim.Params().localCoords) {
        // particles are in layer coordinates: undo this item's own transform
        painter.SetTransform(itemTransform * GetGlobalTransform().AffineInverse());
    }
    const BlendMode previous = BlendMode::Mix;
    painter.SetBlendMode(_Blend);
    const Vector2 size = _Texture ? _Texture->Size() : Vector2(1, 1);
    const Color self = GetSelfModulate();
    for (const Particle& p : _Sim.Particles()) {
        if (!p.active) continue;
        const float s = _Sim.ScaleAt(p);
        // Centres the quad on the particle: a 16 by 8 texture at scale 0.5 gives a half size of 4
        // by 2 and a quad of 8 by 4.
        const Vector2 half = size * (0.5f * s);
        const Rect2 dst(p.position - half, half * 2.0f);
        const Color c = _Sim.ColorAt(p) * self;
        if (_Texture) painter.DrawTextureRect(_Texture, dst, {}, c);
        else painter.DrawRect(dst, c);
    }
    painter.SetBlendMode(previous);
    painter.SetTransform(itemTransform);
}

bool CpuParticles2D::SetProperty(std::string_view name, const Variant& value) {
    if (name == "color:a") {
        Params().color.a = float(VariantToDouble(value, Params().color.a));
        return true;
    }
    // Other names with a colon go to the base class before the value is read as a number.
    if (name.find(':') != std::string_view::npos) return Node2D::SetProperty(name, value);
    const double d = VariantToDouble(value, 0.0);
    if (name == "emitting") SetEmitting(d != 0.0);
    else if (name == "amount") SetAmount(int(d));
    else if (name == "lifetime") SetLifetime(float(d));
    else if (name == "one_shot") SetOneShot(d != 0.0);
    else if (name == "explosiveness") SetExplosiveness(float(d));
    else if (name == "speed_scale") Params().speedScale = float(d);
    else if (name == "scale_amount") Params().scaleMin = Params().scaleMax = float(d);
    else if (name == "color" && std::holds_alternative<Color>(value)) Params().color = std::get<Color>(value);
    else return Node2D::SetProperty(name, value);
    return true;
}

// Being const, this reads through the const Params and does not wake a resting emitter.
Variant CpuParticles2D::GetProperty(std::string_view name) const {
    if (name == "emitting") return IsEmitting();
    if (name == "amount") return std::int64_t(GetAmount());
    if (name == "lifetime") return double(Params().lifetime);
    if (name == "one_shot") return Params().oneShot;
    if (name == "explosiveness") return double(Params().explosiveness);
    if (name == "speed_scale") return double(Params().speedScale);
    if (name == "scale_amount") return double(Params().scaleMax);
    if (name == "color") return Params().color;
    return Node2D::GetProperty(name);
}

} // namespace Engine
