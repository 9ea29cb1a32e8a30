/*
 * Moves a piercing wave in a straight line and slows what it overlaps. FireWith works out the slow
 * and the velocity once, PhysicsProcess moves the wave and counts its life down, and entering
 * bodies are filtered by _OnBodyEntered before HandleHit acts on them. Blacklist and _FreeQueued
 * are the shared state that prevents repeated hits and hits after the end.
 */
#include "GameObjects/Projectiles/Types/SonicProjectile.h"

#include <algorithm>
#include <memory>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Objects/Debuff.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildSonicProjectile() {
    auto wave = std::make_unique<SonicProjectile>();
    // A crescent 24 deep and 64 across, facing right (along its flight).
    ShotArt::AddSprite(*wave, "Sprite", SonicProjectile::Picture);
    wave->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Rectangle({24.0f, 60.0f}));
    wave->BodyEntered.Connect(wave.get(), &SonicProjectile::_OnBodyEntered);
    return wave;
}
CLATTERMOOR_REGISTER_LAYOUT(SonicProjectile::LayoutPath, BuildSonicProjectile);
} // namespace

SonicProjectile::SonicProjectile() : Engine::Area2D("SonicProjectile") {
    // On no layer itself, the wave only looks for creatures.
    SetCollisionLayer(0);
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetPhysicsProcess(true);
}

void SonicProjectile::FireWith(std::int64_t star, double star_multiplier, Engine::Vector2 from, Creature* target,
                               Engine::Vector2 aim) {
    // Stars below 1 count as 1. Star 3 gives 2 levels: 2.0 + 1.25 x 2 = 4.5 s and 0.25 + 0.1 x 2 =
    // 0.45.
    const double levels = static_cast<double>(std::max<std::int64_t>(star, 1) - 1);
    // Added to the speed, not a share of it: 350.167 at star 2.
    BonusSpeed = c_SpeedPerStarLevel * star_multiplier;
    DebuffDataOverrides.TimeToExpireSecs = BaseDebuffSeconds + c_DebuffDurationPerStarLevel * levels;
    DebuffDataOverrides.SpeedReductionPercent = BaseSpeedReduction + c_DebuffSpeedReductionPerStarLevel * levels;
    const Engine::Vector2 towards = aim == Engine::Vector2{} && target ? target->GetGlobalPosition() : aim;
    // Fixed at firing: the wave does not follow a target that moves afterwards.
    velocity = (towards - from).Normalized() * static_cast<float>(c_BaseSpeed + BonusSpeed);
    SetGlobalPosition(from);
    // Turned after being placed, because the angle depends on where the wave stands.
    LookAt(towards);
}

void SonicProjectile::PhysicsProcess(double delta) {
    if (_FreeQueued) return;
    Translate(velocity * static_cast<float>(delta));
    TimeLeft -= delta;
    if (TimeLeft <= 0.0) {
        // QueueFree does not delete at once, so the flag stops further movement and hits until the
        // wave is gone.
        _FreeQueued = true;
        QueueFree();
    }
}

void SonicProjectile::_OnBodyEntered(Engine::CollisionObject2D* body) {
    if (_FreeQueued) return;
    auto* creature = CreatureBody(body);
    if (!creature || !creature->IsAlive()) return;
    // This is the only check for repeats; a direct call to HandleHit skips it. Entries stay for
    // the wave's whole life, so walking out and back in brings no second hit.
    if (std::find(Blacklist.begin(), Blacklist.end(), CreatureRef(creature)) != Blacklist.end()) return;
    HandleHit(creature);
}

void SonicProjectile::HandleHit(Creature* creature) {
    if (!creature) return;
    const CreatureRef hit(creature);
    // Listed before the slow and the report, so an entry event raised by either is already turned
    // away.
    Blacklist.push_back(hit);
    creature->ApplyDebuff(Debuff::Slowed, {{"TimeToExpireSecs", DebuffDataOverrides.TimeToExpireSecs},
                                           {"SpeedReductionPercent", DebuffDataOverrides.SpeedReductionPercent}});
    if (GameScene::Instance()) {
        // A sound that could not be had is asked for again at the next hit.
        if (!_HitSound) _HitSound = Global::Resources().GetAs<Engine::AudioStream>(HitSound);
        GameScene::PlayGameSfx(_HitSound, {}, true);
    }
    Hit.Emit(creature);
}
