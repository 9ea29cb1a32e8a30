#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"

#include <memory>

#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Collision.h"

namespace {
std::unique_ptr<Engine::Node> BuildMachineGunProjectile() {
    auto shot = std::make_unique<MachineGunProjectile>();
    shot->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(3.0f)));
    return shot;
}
CLATTERMOOR_REGISTER_LAYOUT(MachineGunProjectile::LayoutPath, BuildMachineGunProjectile);
} // namespace

MachineGunProjectile::MachineGunProjectile() : ProjectileBase("MachineGunProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetPhysicsProcess(true);
}

void MachineGunProjectile::Fire(Engine::Vector2 start, Creature* aimed, Engine::Vector2 predicted, std::int64_t pierce) {
    SetTimeToLiveSeconds(TimeToLive);
    from = start;
    target = aimed;
    target_pos = AimPoint(aimed, predicted);
    direction = (target_pos - start).Normalized();
    penetrates_number = pierce;
    penetrated = 0;
    // The pass-throughs of an earlier flight of this pooled bullet.
    ClearCollisionExceptions();
    SetGlobalPosition(start);
    LookAt(target_pos);
    Velocity = direction * static_cast<float>(c_Speed);
    screen_size = Game::ScreenRect();
    AfterFire();
}

void MachineGunProjectile::PhysicsProcess(double delta) {
    if (IsRemoved()) return;
    Engine::KinematicCollision2D collision;
    if (!MoveAndCollide(Velocity * static_cast<float>(delta), &collision)) {
        // The bullet sits under the match's untransformed scene: its own position, which the
        // motion just set, is where it is, without a walk up the tree for every step of every bullet.
        if (!screen_size.HasPoint(PositionIsGlobal() ? GetPosition() : GetGlobalPosition())) Remove();
        return;
    }
    auto* creature = dynamic_cast<Creature*>(collision.colliderOwner);
    if (!creature) return; // not a creature: stop for this step and try again on the next
    if (!creature->IsAlive()) {
        AddCollisionExceptionWith(creature);
        return;
    }
    Hit.Emit(creature);
    if (IsRemoved()) return;
    if (penetrated >= penetrates_number) {
        Remove();
        return;
    }
    ++penetrated;
    AddCollisionExceptionWith(creature);
}
