// A particle emitter drawn by the CPU: the pooled ParticleSimulation, advanced in Process
// (so it follows pause and time scale), drawn as textured quads (or small squares without a
// texture) in one batch. Every setting can change while it runs (amount, lifetime, scale,
// colour and alpha included). Local coordinates make particles move with the emitter; world
// coordinates leave them where they were emitted. Finished is emitted when a one-shot burst
// has ended. An emitter with nothing left to do (not emitting, no particle alive) rests
// (Node::SetProcessIdle) until it is switched on, restarted or given a setting. Properties: "emitting", "amount", "lifetime", "one_shot", "explosiveness",
// "scale_amount" (both ends of the scale range), "color", "color:a", "speed_scale".
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/ParticleSimulation.h"
#include "Engine/Canvas/RenderDevice.h"
#include "Engine/Canvas/Texture.h"

namespace Engine {

class CpuParticles2D : public Node2D {
public:
    explicit CpuParticles2D(std::string name = {});

    // Access for a change wakes a resting emitter (the change may give it work).
    ParticleParams& Params() {
        SetProcessIdle(false);
        return _Sim.Params();
    }
    const ParticleParams& Params() const { return _Sim.Params(); }
    ParticleSimulation& Simulation() {
        SetProcessIdle(false);
        return _Sim;
    }
    const ParticleSimulation& Simulation() const { return _Sim; }

    void SetEmitting(bool emitting);
    bool IsEmitting() const { return _Sim.IsEmitting(); }
    void Restart();
    void SetAmount(int amount) { Simulation().SetAmount(amount); }
    int GetAmount() const { return _Sim.GetAmount(); }
    void SetLifetime(float seconds) { Params().lifetime = std::max(0.001f, seconds); }
    void SetOneShot(bool oneShot) { Params().oneShot = oneShot; }
    void SetExplosiveness(float e) { Params().explosiveness = std::clamp(e, 0.0f, 1.0f); }
    void SetTexture(TexturePtr texture) { _Texture = std::move(texture); }
    const TexturePtr& GetTexture() const { return _Texture; }
    void SetSeed(std::uint64_t seed) { Simulation().SetSeed(seed); }
    void SetLocalCoords(bool local) { Params().localCoords = local; }
    void SetBlendMode(BlendMode blend) { _Blend = blend; }

    // Advances by delta seconds (Process calls it).
    void Advance(double delta);
    std::optional<Rect2> GetDrawRect() const override;

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

    Signal<> Finished;

protected:
    void Draw(Painter& painter) override;
    void EnterTree() override { SetProcess(true); }
    void Process(double delta) override { Advance(delta); }

private:
    ParticleSimulation _Sim;
    TexturePtr _Texture;
    BlendMode _Blend = BlendMode::Mix;
    // Of the live particles, in the space they live in; worked out again on the first read after
    // a step.
    void RefreshBounds() const;
    mutable Rect2 _Bounds;
    mutable bool _HasBounds = false;
    mutable bool _BoundsStale = false;
};

} // namespace Engine
