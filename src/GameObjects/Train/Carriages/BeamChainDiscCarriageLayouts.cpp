// The unit layouts of the beam, laser, chain-lightning, disc and coil carriages.
//   Beam: the long beam "BeamProj" and the two spinning beams "SpinningBeam1" and
//     "SpinningBeam2" (the second facing the other way), all from the beam layout and reaching
//     out along the unit's +x; the long beam's closing reaches the unit, so does every
//     spinning beam's entry report.
//   Laser: a "Muzzle" (where the beam leaves, in the unit's frame: the unit faces +x once it
//     turns to its target) holding the two-point lines "LaserBeam" and its wider "LaserBeamGlow"
//     (both 0 wide until firing widens them), the emitters "MuzzleParticles", "ImpactParticles"
//     (laid at the beam's end) and "BeamParticles" (a box along the beam); and the hum player
//     "LaserSFX". The emitters draw just above the creatures, the lines among them.
//   Disc, ElectricCoil: a plain top "Sprite"; the discs are made by the unit once it is in a game.
//   Chainlit: its turning top "Sprite", playing from the start, and "DischargeGameTimer", the
//     one-second window in which its static strikes are counted.
#include <memory>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Line2D.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Projectiles/Types/BeamProjectile.h"
#include "GameObjects/Train/Carriages/Beam.h"
#include "GameObjects/Train/Carriages/Chainlit.h"
#include "GameObjects/Train/Carriages/Disc.h"
#include "GameObjects/Train/Carriages/ElectricCoil.h"
#include "GameObjects/Train/Carriages/Laser.h"
#include "Global/Global.h"
#include "Global/InGameSFXPlayer.h"
#include "Global/Loader.h"
#include "Util/GameTimer.h"

namespace {

Engine::CpuParticles2D* AddEmitter(Engine::Node* under, const char* name, Engine::Color color) {
    auto* emitter = under->AddNew<Engine::CpuParticles2D>(name);
    emitter->SetEmitting(false);
    emitter->SetAmount(12);
    emitter->SetLifetime(0.3f);
    emitter->SetZAsRelative(false);
    emitter->SetZIndex(Global::Z_Units + 1);
    Engine::ParticleParams& params = emitter->Params();
    params.gravity = {0.0f, 0.0f};
    params.velocityMin = 20.0f;
    params.velocityMax = 60.0f;
    params.spreadDegrees = 60.0f;
    params.scaleMin = 1.5f;
    params.scaleMax = 3.0f;
    params.color = color;
    return emitter;
}

template <class Unit>
std::unique_ptr<Engine::Node> WithTop() {
    auto unit = std::make_unique<Unit>();
    unit->template AddNew<Engine::Node2D>("Sprite");
    return unit;
}

BeamProjectile* AddBeam(Engine::Node* under, const char* name) {
    const std::shared_ptr<Engine::Layout> layout = Engine::LayoutRegistry::Get().Make(BeamProjectile::LayoutPath);
    std::unique_ptr<BeamProjectile> beam = layout ? layout->InstantiateAs<BeamProjectile>() : nullptr;
    if (!beam) return nullptr;
    beam->SetName(name);
    return static_cast<BeamProjectile*>(under->AddChild(std::move(beam)));
}

std::unique_ptr<Engine::Node> BuildBeam() {
    auto unit = std::make_unique<Beam>();
    unit->AddNew<Engine::Node2D>("Sprite");
    if (BeamProjectile* main = AddBeam(unit.get(), "BeamProj")) main->BeamEnded.Connect(unit.get(), &Beam::_OnBeamEnded);
    for (const char* name : {"SpinningBeam1", "SpinningBeam2"}) {
        BeamProjectile* spinning = AddBeam(unit.get(), name);
        if (!spinning) continue;
        spinning->SpinningBeamMode = true;
        spinning->SetMonitoring(false);
        spinning->Hit.Connect(unit.get(), &Beam::_OnSpinningBeamHit);
    }
    if (auto* second = dynamic_cast<Engine::Node2D*>(unit->FindChild("SpinningBeam2", false)))
        second->SetRotation(3.14159265f);
    return unit;
}

std::unique_ptr<Engine::Node> BuildLaser() {
    auto unit = std::make_unique<Laser>();
    unit->AddNew<Engine::Node2D>("Sprite");
    auto* muzzle = unit->AddNew<Engine::Node2D>("Muzzle");
    muzzle->SetPosition({18.0f, 0.0f});
    const Engine::Color core{1.0f, 0.35f, 0.3f, 1.0f};
    const Engine::Color glow{1.0f, 0.1f, 0.1f, 0.45f};
    for (auto [name, color] : {std::pair{"LaserBeamGlow", glow}, std::pair{"LaserBeam", core}}) {
        auto* line = muzzle->AddNew<Engine::Line2D>(name);
        line->AddPoint({});
        line->AddPoint({});
        line->SetWidth(0.0f);
        line->SetDefaultColor(color);
        line->SetZAsRelative(false);
        line->SetZIndex(Global::Z_Units);
    }
    AddEmitter(muzzle, "MuzzleParticles", core);
    auto* impact = AddEmitter(muzzle, "ImpactParticles", core);
    impact->Params().velocityMax = 120.0f;
    auto* beam = AddEmitter(muzzle, "BeamParticles", glow);
    beam->Params().shape = Engine::EmissionShape::Rectangle;
    beam->Params().rectExtents = {1.0f, 1.0f};
    beam->Params().velocityMax = 10.0f;
    auto* sound = unit->AddNew<InGameSFXPlayer>("LaserSFX");
    sound->SetStream(Global::Resources().GetAs<Engine::AudioStream>(Laser::BeamSound));
    return unit;
}

std::unique_ptr<Engine::Node> BuildChainlit() {
    auto unit = std::make_unique<Chainlit>();
    unit->AddNew<Engine::AnimatedSprite2D>("Sprite")->SetAutoplay("default");
    auto* timer = unit->AddNew<GameTimer>("DischargeGameTimer");
    timer->wait_time = Chainlit::DischargeWindowSeconds;
    timer->timeout.Connect(unit.get(), &Chainlit::_OnDischargeTimeout);
    return unit;
}

[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/Beam", BuildBeam);
    layouts.Register("GameObjects/Train/Carriages/Laser", BuildLaser);
    layouts.Register("GameObjects/Train/Carriages/Chainlit", BuildChainlit);
    layouts.Register("GameObjects/Train/Carriages/Disc", WithTop<Disc>);
    layouts.Register("GameObjects/Train/Carriages/ElectricCoil", WithTop<ElectricCoil>);
    return true;
}();

} // namespace
