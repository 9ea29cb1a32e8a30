// The unit layouts of the saw, sonic, gravity, railgun and flamethrower kinds: each unit with its
// "Muzzle" (where shots leave, in the unit's frame: the unit faces +x once it turns to a target).
#include <cmath>
#include <memory>
#include <string>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/Carriages/Flamethrower.h"
#include "GameObjects/Train/Carriages/Gravity.h"
#include "GameObjects/Train/Carriages/Railgun.h"
#include "GameObjects/Train/Carriages/Saw.h"
#include "GameObjects/Train/Carriages/Sonic.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Collision.h"
#include "Global/InGameSFXPlayer.h"
#include "Util/RailgunBlast.h"

namespace {

// Makes a unit with one "Muzzle" node and returns it to its owner. The point is in the unit's own
// frame, so it turns along with the unit. The "template" before AddNew is required because the
// type of unit depends on Kind.
template <class Kind>
std::unique_ptr<Engine::Node> WithMuzzle(Engine::Vector2 at) {
    auto unit = std::make_unique<Kind>();
    unit->template AddNew<Engine::Node2D>("Muzzle")->SetPosition(at);
    return unit;
}

// The flame: a particle spray and a cone-shaped area that sees creatures, both under the muzzle
// (so they turn with the unit and grow with the muzzle's scale), and the roar's player.
std::unique_ptr<Engine::Node> BuildFlamethrower() {
    auto unit = std::make_unique<Flamethrower>();
    auto* muzzle = unit->AddNew<Engine::Node2D>("Muzzle");
    muzzle->SetPosition({14.0f, 0.0f});
    auto* flame = muzzle->AddNew<Engine::CpuParticles2D>("FlameParticleEmitter");
    // The picture is fetched when a unit is built, not when the builder is registered, so
    // registration at program start needs no resources.
    flame->SetTexture(Global::Resources().GetAs<Engine::Texture>(Flamethrower::ParticlePicture));
    flame->SetAmount(Flamethrower::BaseParticles);
    flame->SetLifetime(static_cast<float>(Flamethrower::BaseLifetime));
    flame->SetLocalCoords(false);
    Engine::ParticleParams& params = flame->Params();
    params.direction = {1.0f, 0.0f};
    // Half the cone angle, the same half angle the area's triangle opens to on each side of +x, so
    // keep the spray and the hit area in step when changing either.
    params.spreadDegrees = static_cast<float>(Flamethrower::ConeDegrees / 2.0);
    // Speed is distance over lifetime: at the top speed a particle covers ConeLength in
    // BaseLifetime, at the lowest 80% of it. A cone of 100 with a lifetime of 0.5 s would give 160
    // to 200.
    params.velocityMin = static_cast<float>(Flamethrower::ConeLength / Flamethrower::BaseLifetime * 0.8);
    params.velocityMax = static_cast<float>(Flamethrower::ConeLength / Flamethrower::BaseLifetime);
    params.colorRamp = {{0.0f, Engine::Color(1.0f, 0.9f, 0.4f, 1.0f)},
                        {0.5f, Engine::Color(1.0f, 0.45f, 0.1f, 0.8f)},
                        {1.0f, Engine::Color(0.4f, 0.1f, 0.05f, 0.0f)}};
    flame->SetEmitting(false);

    auto* area = muzzle->AddNew<Engine::Area2D>("FlameArea");
    // With no layer of its own and monitorable off, the area only looks for creatures and is not
    // itself found by other areas.
    area->SetCollisionLayer(0);
    area->SetCollisionMask(Collision::Bit(Collision::Creatures));
    area->SetMonitorable(false);
    // Half the angle in radians, as std::tan expects. A 60-degree cone would give about 0.524,
    // whose tangent 0.577 puts the far corners 0.577 of the length to each side.
    const double half = Flamethrower::ConeDegrees / 2.0 * 3.14159265358979 / 180.0;
    const auto len = static_cast<float>(Flamethrower::ConeLength);
    const auto side = static_cast<float>(Flamethrower::ConeLength * std::tan(half));
    // A triangle with its tip at the muzzle and a flat far edge at x = len, so its two far corners
    // lie a little beyond ConeLength from the tip.
    const Engine::Vector2 cone[] = {{0.0f, 0.0f}, {len, -side}, {len, side}};
    area->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::ConvexPolygon(cone));

    auto* roar = unit->AddNew<InGameSFXPlayer>("InGameSFXPlayer");
    roar->SetStream(Global::Resources().GetAs<Engine::AudioStream>(Flamethrower::FlameSoundPath));
    return unit;
}

// The rail starts at the muzzle; its charging hum plays from the unit.
std::unique_ptr<Engine::Node> BuildRailgun() {
    auto unit = std::make_unique<Railgun>();
    auto* muzzle = unit->AddNew<Engine::Node2D>("Muzzle");
    muzzle->SetPosition({24.0f, 0.0f});
    // The blast comes from its own layout, looked up when the railgun is built. If the layout or
    // its node cannot be had, the unit is still returned with its muzzle and hum, only without a
    // "RailgunBlast" child.
    if (auto blast = Engine::LayoutRegistry::Get().Make(RailgunBlast::LayoutPath)) {
        if (auto node = blast->Instantiate()) {
            node->SetName("RailgunBlast");
            muzzle->AddChild(std::move(node));
        }
    }
    auto* charging = unit->AddNew<InGameSFXPlayer>("RailgunChargingSFX");
    charging->SetStream(Global::Resources().GetAs<Engine::AudioStream>(Railgun::ChargingSoundPath));
    return unit;
}

// The lambda is called on the spot, so the builders are registered while this file's statics are
// initialised; nothing reads the bool. The three muzzle-only kinds are wrapped in lambdas because
// WithMuzzle needs a position, while the other builders take no argument.
[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/Saw", [] { return WithMuzzle<Saw>({14.0f, 0.0f}); });
    layouts.Register("GameObjects/Train/Carriages/Sonic", [] { return WithMuzzle<Sonic>({16.0f, 0.0f}); });
    layouts.Register("GameObjects/Train/Carriages/Gravity", [] { return WithMuzzle<Gravity>({12.0f, 0.0f}); });
    layouts.Register("GameObjects/Train/Carriages/Railgun", BuildRailgun);
    layouts.Register("GameObjects/Train/Carriages/Flamethrower", BuildFlamethrower);
    return true;
}();

} // namespace
