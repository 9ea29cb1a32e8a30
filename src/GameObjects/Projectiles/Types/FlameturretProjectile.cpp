/*
 * Builds the flame turret's node tree and runs it from throw to burning. Deploy resets the
 * per-deployment state and hands over to the base class. SetValues turns the placer's star and
 * multiplier into range, damage and the look of the flame, and Arm switches on the detection areas
 * that were built disabled. From then on the area signals keep CreaturesInArea up to date, while
 * PhysicsProcess holds a target, turns the top toward it and walks that list on each damage tick.
 * Damage is not dealt here: Hit reports each creature to whoever listens.
 */
#include "GameObjects/Projectiles/Types/FlameturretProjectile.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
constexpr const char* BottomPicture = "Resources/Sprites/Projectiles/TurretBottom.png";
constexpr const char* FlamePicture = "Resources/Sprites/Projectiles/FlameParticle.png";
// The flame's reach at muzzle scale 1: a cone-like box in front of the nozzle.
constexpr float FlameLength = 40.0f;
constexpr float FlameWidth = 18.0f;

// Layer 0 keeps the area from being found by others, while the mask lets it find creatures.
// Monitoring starts off, so a turret still in flight gathers nobody.
Engine::Area2D* AddCreatureArea(Engine::Node& parent, const char* name) {
    auto* area = parent.AddNew<Engine::Area2D>(name);
    area->SetCollisionLayer(0);
    area->SetCollisionMask(Collision::Bit(Collision::Creatures));
    area->SetMonitorable(false);
    area->SetMonitoring(false);
    return area;
}

std::unique_ptr<Engine::Node> BuildFlameturret() {
    auto turret = std::make_unique<FlameturretProjectile>();
    turret->Shadow = ShotArt::AddSprite(*turret, "Shadow", ShotArt::Shadow);
    turret->Bottom = ShotArt::AddSprite(*turret, "Bottom", BottomPicture);
    turret->Top = ShotArt::AddSprite(*turret, "Top", FlameturretProjectile::TopTexture);
    turret->Muzzle = turret->Top->AddNew<Engine::Node2D>("Muzzle");
    turret->Muzzle->SetPosition({16.0f, 0.0f});

    Engine::Area2D* flame_area = AddCreatureArea(*turret->Muzzle, "FlamethrowerArea");
    auto* flame_shape = flame_area->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Rectangle({FlameLength, FlameWidth}));
    // The box is centred on its position, so moving it half its length (20) puts its near edge at
    // the nozzle and its far edge at 40. As a child of Muzzle it grows with the muzzle's scale.
    flame_shape->SetPosition({FlameLength / 2.0f, 0.0f});
    flame_shape->SetDisabled(true);
    turret->FlameArea = flame_area;
    turret->FlameShape = flame_shape;
    flame_area->BodyEntered.Connect(turret.get(), &FlameturretProjectile::_OnFlamethrowerAreaBodyEntered);
    flame_area->BodyExited.Connect(turret.get(), &FlameturretProjectile::_OnFlamethrowerAreaBodyExited);

    auto* flame = turret->Muzzle->AddNew<Engine::CpuParticles2D>("Flame");
    flame->SetTexture(Global::Resources().GetAs<Engine::Texture>(FlamePicture));
    flame->SetAmount(FlameturretProjectile::BaseParticles);
    flame->SetLifetime(0.75f);
    // Particles already in the air stay on their own path in the world instead of swinging round
    // with the turning top.
    flame->SetLocalCoords(false);
    Engine::ParticleParams& params = flame->Params();
    params.direction = {1.0f, 0.0f};
    params.spreadDegrees = 12.0f;
    params.velocityMin = 45.0f;
    params.velocityMax = 60.0f;
    params.colorRamp = {{0.0f, Engine::Color(1.0f, 0.9f, 0.4f, 1.0f)},
                        {0.5f, Engine::Color(1.0f, 0.45f, 0.1f, 0.8f)},
                        {1.0f, Engine::Color(0.4f, 0.1f, 0.05f, 0.0f)}};
    flame->SetEmitting(false);
    turret->Flame = flame;

    Engine::Area2D* area = AddCreatureArea(*turret, "TurretOffenseArea");
    turret->TurretOffenseArea = area;
    turret->TurretOffenseShape = area->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(1.0f));
    turret->TurretOffenseShape->SetDisabled(true);
    // The two handlers belong to the base class, so the receiver is passed as that class too.
    area->BodyEntered.Connect(static_cast<TurretDeployment*>(turret.get()), &TurretDeployment::_OnTurretOffenseBodyEntered);
    area->BodyExited.Connect(static_cast<TurretDeployment*>(turret.get()), &TurretDeployment::_OnTurretOffenseBodyExited);
    return turret;
}
CLATTERMOOR_REGISTER_LAYOUT(FlameturretProjectile::LayoutPath, BuildFlameturret);
} // namespace

FlameturretProjectile::FlameturretProjectile() : TurretDeployment("FlameturretProjectile") {
    CurseDamageIncreasePercent = CurseDamageIncrease;
}

FlameturretProjectile::~FlameturretProjectile() = default;

// The state is reset before DeployFrom, so no creature, tick time or burning flame is carried into
// this deployment. Opacity has to be stored by the time Arm runs, which caps the flame's alpha
// with it.
void FlameturretProjectile::Deploy(const Placer& placer, Creature* target) {
    Opacity = placer.opacity;
    DamageTickTimer = 0.0;
    CreaturesInArea.clear();
    SetIsFiring(false);
    DeployFrom(placer, target);
}

void FlameturretProjectile::SetValues(const Placer& placer) {
    const double m = placer.multiplier;
    const double s = static_cast<double>(placer.star);
    MaxRange = BaseMaxRange * (1.0 + MaxRangeScaling * m);
    Damage = BaseDamage * (1.0 + DamageScaling * m);
    // At star 1 the factor is 0, which leaves the base look: scale 1, 25 particles, 0.75 s. Star 2
    // gives k = 2.6, so scale 2.95, 25 + 10 * 2.6 = 51 particles and 1.05 s. Star 3 would give 25
    // + 20 * 3.9 = 103 particles and is held at MaxParticles, 75.
    const double k = placer.star <= 1 ? 0.0 : 1.3 * s;
    ParticleLifetime = 0.75 + 0.3 * (s - 1.0);
    MuzzleScale = 1.0 + 0.75 * k;
    ParticleCount = static_cast<int>(std::min<double>(std::round(BaseParticles + (s - 1.0) * 10.0 * k), MaxParticles));
    // Scaling the muzzle lengthens the hit box as well as the picture: at star 2 the flame reaches
    // 40 * 2.95 = 118 units.
    if (Muzzle) Muzzle->SetScale({static_cast<float>(MuzzleScale), static_cast<float>(MuzzleScale)});
    if (Flame) {
        Flame->SetAmount(ParticleCount);
        Flame->SetLifetime(static_cast<float>(ParticleLifetime));
        Flame->Params().scaleMin = static_cast<float>(MuzzleScale);
        // The upper bound is raised along with the lower one, so that the size range is never
        // turned upside down.
        Flame->Params().scaleMax = std::max(Flame->Params().scaleMax, static_cast<float>(MuzzleScale));
    }
}

void FlameturretProjectile::Arm() {
    if (FlameShape) FlameShape->SetDisabled(false);
    if (FlameArea) {
        FlameArea->SetProcessMode(Engine::ProcessMode::Pausable);
        FlameArea->SetMonitoring(true);
    }
    ArmTurretOffense(TurretOffenseRadius);
    if (Flame) {
        // The flame gets fainter as stars rise: alpha runs in a line from 0.25 at star 0 to 0.05
        // at star 15 and above, so star 3 gives 0.21. A lower placer opacity wins.
        const double t = std::clamp(static_cast<double>(StarLevel) / 15.0, 0.0, 1.0);
        Engine::Color color = Flame->Params().color;
        color.a = static_cast<float>(std::min(Opacity, 0.25 + (0.05 - 0.25) * t));
        Flame->Params().color = color;
    }
}

void FlameturretProjectile::SetIsFiring(bool firing) {
    if (_IsFiring == firing) return;
    _IsFiring = firing;
    if (Flame) Flame->SetEmitting(firing);
}

void FlameturretProjectile::EnterTree() {
    TurretDeployment::EnterTree();
    if (Game* game = Game::Instance()) game->PauseToggled.Connect(this, &FlameturretProjectile::_OnPauseToggled);
}

void FlameturretProjectile::ExitTree() {
    // Undoes the connection made in EnterTree, so a turret that enters the tree again is not
    // connected twice.
    if (Game* game = Game::Instance()) game->PauseToggled.Disconnect(this, &FlameturretProjectile::_OnPauseToggled);
    TurretDeployment::ExitTree();
}

void FlameturretProjectile::_OnPauseToggled() {
    // Resuming does not relight the flame; the next hit in PhysicsProcess does.
    if (Game::IsPaused()) SetIsFiring(false);
}

void FlameturretProjectile::PhysicsProcess(double delta) {
    // The order counts: a removed turret must not reach Fly, and a frame that Fly claims ends
    // here.
    if (IsRemoved() || Fly(delta) || !_Armed) return;
    UpdateLifeBar();
    if (GameScene::IsGameOver) {
        SetIsFiring(false);
        return;
    }
    Creature* target = CurrentTarget.Get();
    // A target that is still alive is kept even if another creature has come nearer; the search
    // runs only once it is dead or gone.
    if (!target || !target->IsAlive()) {
        GameScene* scene = GameScene::Instance();
        target = scene ? scene->GetNearestCreature(GetGlobalPosition(), 0.0, MaxRangeSq) : nullptr;
        if (target && !target->IsAlive()) target = nullptr;
        CurrentTarget = target;
    }
    if (!target) {
        SetIsFiring(false);
        return;
    }
    TurnTopToward(target->GetGlobalPosition());
    DamageTickTimer += delta;
    // The tiny allowance counts a tick whose summed frame times fall a rounding error short of
    // 0.25. The timer advances only while there is a target.
    if (DamageTickTimer + 1e-9 < DamageTickTimeSeconds) return;
    const int ticks = static_cast<int>(std::floor((DamageTickTimer + 1e-9) / DamageTickTimeSeconds));
    // The remainder is carried over so the rate holds at uneven frame times: 0.60 s gives two
    // ticks and leaves 0.10. The lower bound of 0 absorbs the allowance above.
    DamageTickTimer = std::max(DamageTickTimer - ticks * DamageTickTimeSeconds, 0.0);
    for (int n = 0; n < ticks && !IsRemoved(); ++n) {
        for (std::size_t i = CreaturesInArea.size(); i-- > 0;) {
            // A Hit listener can shorten the list, for instance when a creature leaves the flame
            // as a result, so the index is checked again. Walking backward lets the erase below
            // skip nobody.
            if (i >= CreaturesInArea.size()) continue;
            Creature* creature = CreaturesInArea[i].Get();
            if (!creature || !creature->IsAlive()) {
                CreaturesInArea.erase(CreaturesInArea.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // A creature that is not ready stays listed and can be hit on a later tick.
            if (!creature->ReadyToFight) continue;
            Hit.Emit(creature);
            // The flame lights with an actual hit, not with the mere choice of a target. The
            // creature is not touched after Emit, as a listener may have ended it.
            SetIsFiring(true);
        }
    }
    GameScene::PlayGameSfx(FlameSound, GetGlobalPosition(), false);
}

void FlameturretProjectile::_OnFlamethrowerAreaBodyEntered(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive()) return;
    CreaturesInArea.emplace_back(creature);
}

void FlameturretProjectile::_OnFlamethrowerAreaBodyExited(Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    // There is no check for life here, so a creature that died inside is taken out as well.
    // Handles that have gone empty match nothing and are dropped at the next tick.
    std::erase_if(CreaturesInArea, [creature](const CreatureRef& ref) { return ref.Get() == creature; });
}
