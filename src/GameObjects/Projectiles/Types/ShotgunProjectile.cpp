/*
 * Registers and runs a pellet that flies straight and counts the creatures it passes through. Fire
 * resets all state of the flight, because a pooled pellet comes back with the values of its last
 * one.
 */
#include "GameObjects/Projectiles/Types/ShotgunProjectile.h"

#include <memory>

#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Collision.h"

namespace {
std::unique_ptr<Engine::Node> BuildShotgunProjectile() {
    auto shot = std::make_unique<ShotgunProjectile>();
    shot->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(3.0f)));
    return shot;
}
CLATTERMOOR_REGISTER_LAYOUT(ShotgunProjectile::LayoutPath, BuildShotgunProjectile);
} // namespace

ShotgunProjectile::ShotgunProjectile() : ProjectileBase("ShotgunProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetPhysicsProcess(true);
}

void ShotgunProjectile::EnterTree() {
    ProjectileBase::EnterTree();
    SetTimeToLiveSeconds(TimeToLive);
}

void ShotgunProjectile::Fire(Engine::Vector2 start, Creature* aimed, Engine::Vector2 predicted, std::int64_t pierce) {
    from = start;
    target = aimed;
    target_pos = AimPoint(aimed, predicted);
    penetrate_number = pierce;
    penetrated = 0;
    // Otherwise a reused pellet would fly through creatures it pierced in an earlier flight.
    ClearCollisionExceptions();
    SetGlobalPosition(start);
    LookAt(target_pos);
    Velocity = (target_pos - start).Normalized() * static_cast<float>(c_Speed);
    AfterFire();
}

void ShotgunProjectile::PhysicsProcess(double delta) {
    if (IsRemoved()) return;
    Engine::KinematicCollision2D collision;
    if (!MoveAndCollide(Velocity * static_cast<float>(delta), &collision)) return;
    // Only creatures are reported; anything else stops the pellet for this step.
    auto* creature = dynamic_cast<Creature*>(collision.colliderOwner);
    if (!creature) return;
    Hit.Emit(creature);
    // A handler of Hit may have removed the pellet already.
    if (IsRemoved()) return;
    // The count is checked before it is raised, so a pierce of 2 gives three hits: two are passed
    // through and the third removes the pellet.
    if (penetrated >= penetrate_number) {
        Remove();
        return;
    }
    ++penetrated;
    // Lets the next step move on through this creature instead of colliding with it again.
    AddCollisionExceptionWith(creature);
}
