/*
 * Registers and runs a missile that can re-aim at each physics step until it meets a creature.
 * Fire or FireNonGuided sets the velocity, then PhysicsProcess replaces a lost target, steers and
 * moves. A hit sets the exploding flag, which ends the flight, shows the blast and emits Hit; the
 * end of the blast animation calls Remove. The life countdown runs apart from this in
 * ProjectileBase, so a missile that meets nothing still ends.
 */
#include "GameObjects/Projectiles/Types/MissileProjectile.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildMissileProjectile() {
    auto missile = std::make_unique<MissileProjectile>();
    missile->Body = ShotArt::AddSprite(*missile, "Sprite", ShotArt::Missile);
    missile->Explosion = ShotArt::AddAnimated(*missile, "Explosion",
                                              ShotArt::Sheet(ShotArt::SmallExplosion, 8, {{"default", 0, 8, 20.0f}}), "default");
    // The clip does not loop: it ends after 8 frames at 20 a second, 0.4 s, and this signal then
    // takes the exploded missile out of the world.
    missile->Explosion->AnimationFinished.Connect(missile.get(), &MissileProjectile::_OnExplosionFinished);
    missile->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(4.0f)));
    return missile;
}
CLATTERMOOR_REGISTER_LAYOUT(MissileProjectile::LayoutPath, BuildMissileProjectile);
} // namespace

MissileProjectile::MissileProjectile() : ProjectileBase("MissileProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetPhysicsProcess(true);
}

void MissileProjectile::EnterTree() {
    ProjectileBase::EnterTree();
    SetZIndex(Global::Z_Units + 1);
    // Set after the base call, which refills the life only when it has run out, and then with 7 s
    // instead of 4.
    SetTimeToLiveSeconds(TimeToLive);
}

void MissileProjectile::Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted) {
    Target = target;
    Guided = true;
    const Engine::Vector2 aim = AimPoint(target, predicted);
    if (target) _LastTargetPosition = target->GetGlobalPosition();
    Velocity = (aim - start).Normalized() * static_cast<float>(c_Speed);
    SetGlobalPosition(start);
    LookAt(aim);
    AfterFire();
}

void MissileProjectile::FireNonGuided(Engine::Vector2 start, Engine::Vector2 to) {
    Target.Reset();
    // With this off, PhysicsProcess skips both the search and the steering, so the velocity set
    // here holds until a hit.
    Guided = false;
    Velocity = (to - start).Normalized() * static_cast<float>(c_Speed);
    SetGlobalPosition(start);
    LookAt(to);
    AfterFire();
}

void MissileProjectile::PhysicsProcess(double delta) {
    // An exploded missile stays in the tree while its blast plays; without this check it would go
    // on searching for targets.
    if (exploding || IsRemoved()) return;
    if (Guided) {
        if (!Target.IsAlive()) {
            // Around where the lost target was, or around itself when it had none.
            const bool hadTarget = Target.Id() >= 0;
            if (Creature* seen = Target.Get()) _LastTargetPosition = seen->GetGlobalPosition();
            const Engine::Vector2 around = hadTarget ? _LastTargetPosition : GetGlobalPosition();
            GameScene* scene = GameScene::Instance();
            Target = scene ? scene->GetNearestCreature(around, c_BaseMinDistanceSq, c_BaseMaxDistanceSq) : nullptr;
        }
        if (Creature* target = Target.Get()) {
            _LastTargetPosition = target->GetGlobalPosition();
            const Engine::Vector2 wanted = (_LastTargetPosition - GetGlobalPosition()).Normalized() * static_cast<float>(c_Speed);
            // Blending the velocities bends the path and also slows the missile in a turn: from
            // (750, 0) with (0, 750) wanted, one step gives (637.5, 112.5), about 647 units a
            // second.
            Velocity = Velocity.Lerp(wanted, SteeringWeight);
            LookAt(_LastTargetPosition);
        }
    }
    Engine::KinematicCollision2D collision;
    if (!MoveAndCollide(Velocity * static_cast<float>(delta), &collision)) return;
    auto* creature = dynamic_cast<Creature*>(collision.colliderOwner);
    if (!creature) return; // not a creature: stop for this step and try again on the next
    Explode();
    // Has to come before Remove, which disconnects the handlers of Hit.
    Hit.Emit(creature);
    if (!Explosion) Remove(); // no blast to wait for
}

void MissileProjectile::Explode() {
    if (Body) Body->SetVisible(false);
    exploding = true;
    // The blast is a child of the missile and would otherwise be drawn tilted along the flight
    // direction.
    SetRotation(0.0f);
    Velocity = {};
    if (Explosion) {
        Explosion->SetScale(Engine::Vector2{c_BaseExplosionScaling, c_BaseExplosionScaling} + AddExplosionScale);
        Explosion->SetZIndex(Global::Z_Units + 1);
        Explosion->SetVisible(true);
        Explosion->Play();
    }
    GameScene::PlayGameSfx(ExplosionSound, GetGlobalPosition(), true);
}

void MissileProjectile::_OnExplosionFinished() {
    if (Explosion) {
        Explosion->Stop();
        Explosion->SetVisible(false);
    }
    Remove();
}
