/*
 * Flies the ball, finds its first creature by a swept move and hands its end over to the smoke.
 * Fire fixes a velocity that PhysicsProcess repeats each step until the move meets a creature. The
 * ball's picture doubles as state: once hidden, the flight code does nothing more, and the
 * emitter's finished signal calls Remove.
 */
#include "GameObjects/Projectiles/Types/CannonProjectile.h"

#include <memory>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
std::unique_ptr<Engine::Node> BuildCannonProjectile() {
    auto ball = std::make_unique<CannonProjectile>();
    ball->Ball = ShotArt::AddSprite(*ball, "Sprite", ShotArt::CannonBall);
    auto* smoke = ball->AddNew<Engine::CpuParticles2D>("ImpactSmokeEmitter");
    smoke->SetAmount(12);
    smoke->SetLifetime(0.4f);
    // A single burst of 12 puffs living 0.4 s, kept off until the hit restarts it.
    smoke->SetOneShot(true);
    smoke->SetExplosiveness(1.0f);
    smoke->SetEmitting(false);
    ball->ImpactSmokeEmitter = smoke;
    smoke->Finished.Connect(ball.get(), &CannonProjectile::_OnImpactSmokeEmitterFinished);
    ball->AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Circle(6.0f)));
    return ball;
}
CLATTERMOOR_REGISTER_LAYOUT(CannonProjectile::LayoutPath, BuildCannonProjectile);
} // namespace

CannonProjectile::CannonProjectile() : ProjectileBase("CannonProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetPhysicsProcess(true);
}

void CannonProjectile::EnterTree() {
    ProjectileBase::EnterTree();
    // A hidden node would hide the ball and its smoke along with it, so each entry into the tree
    // shows it again.
    SetVisible(true);
}

void CannonProjectile::Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted) {
    SetTimeToLiveSeconds(TimeToLive);
    const Engine::Vector2 aim = AimPoint(target, predicted);
    SetGlobalPosition(start);
    // Placed first, then turned: LookAt works from the node's current position.
    LookAt(aim);
    // The aim point is used only for the direction, so the ball flies on past it if it meets
    // nothing there.
    Velocity = (aim - start).Normalized() * static_cast<float>(c_Speed);
    if (Ball) Ball->SetVisible(true);
    _Struck = false;
    AfterFire();
}

void CannonProjectile::PhysicsProcess(double delta) {
    // After its hit the ball lies still while the smoke clears.
    if (IsRemoved() || (Ball && !Ball->IsVisible())) return;
    Engine::KinematicCollision2D collision;
    // The move is tested along its whole way. A step of 0.02 s covers 23 units, so checking only
    // the end points could miss something small.
    if (!MoveAndCollide(Velocity * static_cast<float>(delta), &collision)) return;
    auto* creature = dynamic_cast<Creature*>(collision.colliderOwner);
    if (!creature) return; // not a creature: stop for this step and try again on the next
    GameScene::PlayGameSfx(ExplosionSound, GetGlobalPosition(), true);
    Hit.Emit(creature);
    // A listener to Hit may have removed the ball; the smoke must not start then.
    if (IsRemoved()) return;
    Velocity = {};
    // Set before the emitter restarts, so that the end of this burst is accepted as the ball's
    // end.
    _Struck = true;
    if (Ball) Ball->SetVisible(false);
    if (!ImpactSmokeEmitter) {
        Remove();
        return;
    }
    ImpactSmokeEmitter->Restart();
    if (!Ball) Remove(); // without its ball nothing would stop it
}

void CannonProjectile::_OnImpactSmokeEmitterFinished() {
    // Only the puff of its hit ends the ball; the emitter reports the end of any idle burst too.
    if (_Struck) Remove();
}
