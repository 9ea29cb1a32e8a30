/*
 * Moves the boomerang through three flight states, counts its strikes and ends it. Fire sets the
 * course and the random swerve, then PhysicsProcess steps from Forward to Swerve to Return, while
 * body entries raise Hits on their own. Reaching HitsUntilExplosion leads to Explode, whose
 * animation ends in Remove. Every ending goes through Remove, and its _Removed flag guards the
 * handlers that may still run before the node is freed.
 */
#include "GameObjects/Projectiles/Types/BoomerangProjectile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Sounds.h"

namespace {
std::unique_ptr<Engine::Node> BuildBoomerangProjectile() {
    auto boomerang = std::make_unique<BoomerangProjectile>();
    boomerang->Sprite = ShotArt::AddSprite(*boomerang, "Sprite", ShotArt::Boomerang);
    // 8 cells at 20 a second: the blast shows for 0.4 s before its end removes the boomerang.
    boomerang->ExplosionSprite = ShotArt::AddAnimated(
        *boomerang, "AnimatedSprite2D", ShotArt::Sheet(ShotArt::SmallExplosion, 8, {{"explosion", 0, 8, 20.0f}}), "explosion");
    boomerang->ExplosionSprite->AnimationFinished.Connect(boomerang.get(), &BoomerangProjectile::_OnExplosionFinished);
    // The two arms of the picture, as one wedge.
    static constexpr std::array<Engine::Vector2, 3> wedge{Engine::Vector2{-10.0f, 9.0f}, Engine::Vector2{0.0f, -9.0f},
                                                          Engine::Vector2{10.0f, 9.0f}};
    // Being convex, the shape also fills the gap between the arms; it is 20 units wide and 18
    // high.
    boomerang->Polygon = boomerang->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::ConvexPolygon(wedge), "CollisionPolygon2D");
    boomerang->BodyEntered.Connect(boomerang.get(), &BoomerangProjectile::_OnBodyEntered);
    return boomerang;
}
CLATTERMOOR_REGISTER_LAYOUT(BoomerangProjectile::LayoutPath, BuildBoomerangProjectile);
} // namespace

BoomerangProjectile::BoomerangProjectile() : Engine::Area2D("BoomerangProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetMonitorable(false);
    SetZIndex(Global::Z_Units + 1);
    SetProcessMode(Engine::ProcessMode::Pausable);
    // Physics steps run from creation on, and a step without a sender removes the boomerang, so
    // Fire has to come before the first one.
    SetPhysicsProcess(true);
}

void BoomerangProjectile::Fire(Engine::Node2D* sender, std::int64_t senderStarLevel, Creature* target) {
    Sender = sender;
    SenderStarLevel = senderStarLevel;
    const Engine::Vector2 from = sender ? sender->GetGlobalPosition() : GetGlobalPosition();
    // The target's place is read once, here; the boomerang does not follow a target that moves.
    // Without a target the way out has no length and the first step already turns to Swerve.
    const Engine::Vector2 to = target ? target->GetGlobalPosition() : from;
    SetGlobalPosition(from);
    FlightState = State::Forward;
    Velocity = (to - from).Normalized() * static_cast<float>(Speed);
    // The way out is measured in time, not distance: 900 units at 450 a second give 2 s.
    TimeToArrive = Speed > 0.0 ? static_cast<double>(from.DistanceTo(to)) / Speed : 0.0;
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    SwerveDirection = random.Randf() < 0.5 ? 1 : -1;
    // Between 60 and 90 degrees, with the sign of the chosen side. Swerve uses it as a turning
    // rate, not as a final angle.
    TargetSwerveAngle = SwerveDirection * random.RandfRange(SwerveAngleMinRange, SwerveAngleMaxRange);
    SwerveTime = 0.0;
}

void BoomerangProjectile::PhysicsProcess(double delta) {
    if (_Removed) return;
    // Life runs on during the explosion as well, since this comes before the Exploding check.
    TimeToLive -= delta;
    if (TimeToLive <= 0.0) {
        Remove();
        return;
    }
    if (Exploding) return;
    Engine::Node2D* sender = Sender.Get();
    // The weak reference yields null once the sender is freed; the second test covers a sender
    // that exists but has left the tree. Return needs its position.
    if (!sender || !sender->IsInsideTree()) {
        Remove();
        return;
    }
    Rotate(static_cast<float>(RotationSpeed * delta));
    const float s = static_cast<float>(delta);
    switch (FlightState) {
    case State::Forward:
        SetGlobalPosition(GetGlobalPosition() + Velocity * s);
        TimeToArrive -= delta;
        if (TimeToArrive <= 0.0) {
            FlightState = State::Swerve;
            // A kick of 30 degrees to the chosen side opens the swerve; the steady turn follows
            // from the next step on.
            Velocity = Velocity.Rotated(static_cast<float>(SwerveDirection) * Engine::Pi / 6.0f);
        }
        break;
    case State::Swerve: {
        SwerveTime += delta;
        // The angle times 3 is the turn per second: a drawn 60 degrees turns at 180 degrees a
        // second, about 135 degrees over the 0.75 s swerve.
        const float heading = Velocity.Angle() + static_cast<float>(TargetSwerveAngle * SharpTurnSpeed * delta);
        Velocity = Engine::Vector2{std::cos(heading), std::sin(heading)} * static_cast<float>(Speed);
        SetGlobalPosition(GetGlobalPosition() + Velocity * s);
        if (SwerveTime >= SwerveSeconds) FlightState = State::Return;
        break;
    }
    case State::Return: {
        const Engine::Vector2 home = sender->GetGlobalPosition();
        const Engine::Vector2 wanted = (home - GetGlobalPosition()).Normalized() * static_cast<float>(Speed);
        // Blends a tenth of the homing velocity in at each physics step, without delta, so how
        // tightly it turns home depends on the physics rate. While the two directions differ, the
        // blend is also shorter than Speed, and the boomerang slows as it comes round.
        Velocity = Velocity.Lerp(wanted, ReturnHomingStrength);
        SetGlobalPosition(GetGlobalPosition() + Velocity * s);
        if (static_cast<double>(GetGlobalPosition().DistanceSquaredTo(home)) <= ReturnToSenderRange * ReturnToSenderRange) Remove();
        break;
    }
    }
}

void BoomerangProjectile::_OnBodyEntered(Engine::CollisionObject2D* body) {
    if (Exploding || _Removed) return;
    auto* creature = CreatureBody(body);
    // A creature that is dead or not ready to fight uses up no strike.
    if (!creature || !creature->IsAlive() || !creature->ReadyToFight) return;
    ++Hits;
    Hit.Emit(creature);
    // A listener to Hit may have called Remove; nothing more may start after that.
    if (_Removed) return;
    if (Hits >= HitsUntilExplosion) {
        // The polygon goes at the end of this step; no body is reported from now on.
        if (Polygon) Polygon->SetDisabled(true);
        SetMonitoring(false);
        Explode();
        Sounds::PlayInGameSoundEffect(std::string(ExplosionSound));
    } else {
        Sounds::PlayInGameSoundEffect(std::string(HitSound));
    }
}

void BoomerangProjectile::Explode() {
    // Explode is public and may be called before the last strike; the flag keeps Impact and the
    // animation to one time.
    if (Exploding) return;
    Exploding = true;
    if (Sprite) Sprite->SetVisible(false);
    Impact.Emit(GetGlobalPosition());
    if (!ExplosionSprite) {
        Remove();
        return;
    }
    ExplosionSprite->SetScale(GetScale() * 2.0f);
    if (SenderStarLevel >= 10) {
        Engine::Color c = ExplosionSprite->GetModulate();
        // From star level 10 the blast is drawn fainter: level 10 gives 10 / 25 = 0.4 and an alpha
        // of 0.62, and from level 25 on it stays at 0.05.
        c.a = Engine::Lerp(1.0f, 0.05f, std::min(static_cast<float>(SenderStarLevel) / 25.0f, 1.0f));
        ExplosionSprite->SetModulate(c);
    }
    ExplosionSprite->SetVisible(true);
    ExplosionSprite->Play("explosion");
}

void BoomerangProjectile::_OnExplosionFinished() { Remove(); }

void BoomerangProjectile::Remove() {
    if (_Removed) return;
    // Set first, so that a second call returns at once. QueueFree does not delete the node
    // immediately, which is why the signals are cut and physics stopped here.
    _Removed = true;
    Hit.DisconnectAll();
    Impact.DisconnectAll();
    SetPhysicsProcess(false);
    QueueFree();
}
