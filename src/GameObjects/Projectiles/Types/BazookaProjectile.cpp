/*
 * Flies a rocket in a straight line until it meets a creature, then turns the same node into a
 * stationary explosion. Fire sets position and velocity once; PhysicsProcess moves the rocket, and
 * on a creature it calls Explode and emits Hit. The exploding flag stops further movement and hits
 * while the animation plays, and the animation's end removes the projectile.
 */
#include "GameObjects/Projectiles/Types/BazookaProjectile.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildBazookaProjectile() {
    auto rocket = std::make_unique<BazookaProjectile>();
    rocket->Rocket = ShotArt::AddSprite(*rocket, "Sprite", ShotArt::BazookaRocket);
    auto* trail = rocket->AddNew<Engine::CpuParticles2D>("Trail");
    trail->SetAmount(16);
    trail->SetLifetime(0.3f);
    trail->SetLocalCoords(false);
    trail->SetPosition({-11.0f, 0.0f});
    rocket->Trail = trail;
    rocket->Explosion = ShotArt::AddAnimated(*rocket, "Explosion",
                                             ShotArt::Sheet(ShotArt::SmallExplosion, 8, {{"default", 0, 8, 20.0f}}), "default");
    rocket->Explosion->AnimationFinished.Connect(rocket.get(), &BazookaProjectile::_OnExplosionFinished);
    rocket->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(5.0f)));
    return rocket;
}
CLATTERMOOR_REGISTER_LAYOUT(BazookaProjectile::LayoutPath, BuildBazookaProjectile);
} // namespace

BazookaProjectile::BazookaProjectile() : ProjectileBase("BazookaProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetTimeToLiveSeconds(TimeToLive);
    SetPhysicsProcess(true);
}

void BazookaProjectile::Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted) {
    const Engine::Vector2 aim = AimPoint(target, predicted);
    SetGlobalPosition(start);
    LookAt(aim);
    // Normalizing makes the speed independent of the distance: an aim 30 right and 40 down gives
    // the direction (0.6, 0.8) times c_Speed. The direction is not corrected later, so a target
    // that changes course can be missed.
    Velocity = (aim - start).Normalized() * static_cast<float>(c_Speed);
    AfterFire();
}

void BazookaProjectile::PhysicsProcess(double delta) {
    if (exploding || IsRemoved()) return;
    Engine::KinematicCollision2D collision;
    // Scaled by the game speed, so at speed 2 a step covers twice the distance.
    if (!MoveAndCollide(Velocity * static_cast<float>(delta * GameVars::GameSpeed), &collision)) return;
    auto* creature = dynamic_cast<Creature*>(collision.colliderOwner);
    if (!creature) return; // not a creature: stop for this step and try again on the next
    // Runs before the signal, so handlers of Hit find the rocket already stopped and marked as
    // exploding.
    Explode();
    Hit.Emit(creature);
    if (!Explosion) Remove(); // no blast to wait for
}

void BazookaProjectile::Explode() {
    if (Rocket) Rocket->SetVisible(false);
    if (Trail) Trail->SetEmitting(false);
    exploding = true;
    // Undoes the turn that Fire gave the node, so the explosion, its child, is not drawn tilted
    // along the flight.
    SetRotation(0.0f);
    Velocity = {};
    if (Explosion) {
        // The extra scale is added to the base, not multiplied with it.
        Explosion->SetScale(Engine::Vector2{c_BaseExplosionScaling, c_BaseExplosionScaling} + AddExplosionScale);
        Explosion->SetZIndex(Global::Z_Units + 1);
        Explosion->SetVisible(true);
        Explosion->Play();
    }
    // Outside the test above, so the sound plays even without an explosion sprite.
    GameScene::PlayGameSfx(ExplosionSound, GetGlobalPosition(), true);
}

void BazookaProjectile::_OnExplosionFinished() {
    if (Explosion) {
        Explosion->Stop();
        Explosion->SetVisible(false);
    }
    Remove();
}
