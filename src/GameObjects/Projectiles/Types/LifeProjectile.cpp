/*
 * Moves a single-hit shot along a fixed line: Fire sets the lifetime, the position and a constant
 * Velocity, and PhysicsProcess sweeps that line one step at a time. The target only supplies the
 * aim, so the shot doesn't steer after it and may strike another creature on the way.
 */
#include "GameObjects/Projectiles/Types/LifeProjectile.h"

#include <memory>

#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/GameVars.h"

namespace {
std::unique_ptr<Engine::Node> BuildLifeProjectile() {
    auto shot = std::make_unique<LifeProjectile>();
    ShotArt::AddSprite(*shot, "Sprite", ShotArt::LifeShot);
    shot->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(5.0f)));
    return shot;
}
CLATTERMOOR_REGISTER_LAYOUT(LifeProjectile::LayoutPath, BuildLifeProjectile);
} // namespace

LifeProjectile::LifeProjectile() : ProjectileBase("LifeProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetPhysicsProcess(true);
}

void LifeProjectile::Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted) {
    SetTimeToLiveSeconds(TimeToLive);
    const Engine::Vector2 aim = AimPoint(target, predicted);
    SetGlobalPosition(start);
    LookAt(aim);
    Velocity = (aim - start).Normalized() * static_cast<float>(c_Speed);
    AfterFire();
}

void LifeProjectile::PhysicsProcess(double delta) {
    if (IsRemoved()) return;
    Engine::KinematicCollision2D collision;
    // At GameSpeed 2 and 60 steps a second, one step covers 650 / 60 * 2, about 21.7 units.
    if (!MoveAndCollide(Velocity * static_cast<float>(delta * GameVars::GameSpeed), &collision)) return;
    auto* creature = dynamic_cast<Creature*>(collision.colliderOwner);
    if (!creature) return; // not a creature: stop for this step and try again on the next
    // Hit goes out before the removal, so its listeners run while the shot is still in place.
    Hit.Emit(creature);
    Remove();
}
