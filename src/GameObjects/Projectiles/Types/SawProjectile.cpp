/*
 * Registers and runs a blade that grinds whatever living creature blocks it. Fire sets a velocity
 * that no collision changes, so PhysicsProcess pushes the same way at every step. A reported
 * creature goes on the Blacklist and into the cooldown timer together, and the timer's signal
 * takes it off both, after which the next collision can report it again. The two have to stay in
 * step, or a creature would be hit too often or never again.
 */
#include "GameObjects/Projectiles/Types/SawProjectile.h"

#include <algorithm>
#include <memory>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/MultiTargetCooldownTimer.h"

namespace {
// The blade's radius at scale 1 (its picture is 32 pixels across).
constexpr float BladeRadius = 14.0f;

std::unique_ptr<Engine::Node> BuildSawProjectile() {
    auto saw = std::make_unique<SawProjectile>();
    // One row of eight 32-pixel cells: the blade spinning up (0-3), then at full spin (4-7).
    auto frames = ShotArt::Sheet(SawProjectile::Picture, 8,
                                 {{"windup", 0, 4, 16.0f}, {"default", 4, 4, 24.0f, true}});
    saw->Sprite = ShotArt::AddAnimated(*saw, "AnimatedSprite2D", frames, "windup");
    saw->Sprite->SetVisible(true);
    saw->Sprite->AnimationFinished.Connect(saw.get(), &SawProjectile::_OnSawAnimationFinished);
    saw->Shape = saw->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(BladeRadius));
    saw->Cooldowns = saw->AddNew<MultiTargetCooldownTimer>();
    saw->Cooldowns->cooldown_ended.Connect(saw.get(), &SawProjectile::_OnCooldownTimeout);
    return saw;
}
CLATTERMOOR_REGISTER_LAYOUT(SawProjectile::LayoutPath, BuildSawProjectile);
} // namespace

SawProjectile::SawProjectile() : ProjectileBase("SawProjectile") {
    SetCollisionLayer(Collision::Bit(Collision::AllyProjectiles));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetPhysicsProcess(true);
}

void SawProjectile::EnterTree() {
    ProjectileBase::EnterTree();
    // Replaces whatever life the base call left, so each entry into the tree starts with the full
    // 10 s.
    SetTimeToLiveSeconds(LifeSeconds);
    if (Cooldowns) Cooldowns->cooldown_time = c_TickTime;
    // Looked up once per stay in the world, not per hit.
    if (!_HitSound) _HitSound = Global::Resources().GetAs<Engine::AudioStream>(HitSound);
}

bool SawProjectile::IsBlacklisted(std::int64_t id) const {
    return std::any_of(Blacklist.begin(), Blacklist.end(), [id](const auto& entry) { return entry.first == id; });
}

void SawProjectile::Fire(Engine::Vector2 from, Creature* target, Engine::Vector2 aim) {
    const Engine::Vector2 towards = AimPoint(target, aim);
    velocity = (towards - from).Normalized() * static_cast<float>(c_BaseSpeed);
    SetGlobalPosition(from);
    LookAt(towards);
    AfterFire();
    if (Sprite) Sprite->Play("windup");
}

void SawProjectile::_OnSawAnimationFinished() {
    // The windup plays once, 4 frames at 16 a second or 0.25 s, before the looping spin takes
    // over. The name check keeps the end of another clip from restarting it.
    if (Sprite && Sprite->GetAnimation() == "windup") Sprite->Play("default");
}

void SawProjectile::PhysicsProcess(double delta) {
    if (IsRemoved()) return;
    if (GameScene::IsGameOver) {
        Remove();
        return;
    }
    Engine::KinematicCollision2D collision;
    // The velocity is kept after a collision, so the blade flies on by itself once the way is
    // free.
    if (!MoveAndCollide(velocity * static_cast<float>(delta), &collision)) return;
    auto* creature = dynamic_cast<Creature*>(collision.colliderOwner);
    if (!creature) return;
    if (!creature->IsAlive()) {
        // A body lying in the way does not hold the blade.
        AddCollisionExceptionWith(creature);
        return;
    }
    // Such a creature still blocks the blade, since it gets no collision exception; it is just not
    // reported.
    if (!creature->ReadyToFight || IsBlacklisted(creature->Id)) return;
    GameScene::PlayGameSfx(_HitSound, GetGlobalPosition(), true);
    const std::int64_t id = creature->Id;
    // Listed before Hit is emitted, so handlers already find the creature on cooldown. The blade
    // usually touches it again on the next step, and without the entry it would be hit at every
    // step instead of once per 0.44 s.
    Blacklist.emplace_back(id, CreatureRef(creature));
    if (Cooldowns) Cooldowns->add_id(id);
    Hit.Emit(creature);
}

void SawProjectile::_OnCooldownTimeout(std::int64_t id) {
    if (Cooldowns) Cooldowns->remove_id(id);
    // Makes the creature hittable again; if it still blocks the blade, the next step reports it.
    std::erase_if(Blacklist, [id](const auto& entry) { return entry.first == id; });
}
