/*
 * Turns a ready target into one rocket per attack. Process ages the muzzle flash and asks the base
 * class for a target; when it gets one, Fire makes the rocket, hands it to the scene, wires its
 * hit back to the base class, launches it and starts the cooldown. The muzzle point and flash node
 * found on entering the tree are what Fire uses.
 */
#include "GameObjects/Train/Carriages/Bazooka.h"

#include <memory>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/BazookaProjectile.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"

Bazooka::Bazooka() : DefensiveCarriage("Bazooka") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(ProjectilePath);
}

void Bazooka::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
    _MuzzleFlash = dynamic_cast<Engine::AnimatedSprite2D*>(FindChild("MuzzleFlash"));
}

// Each stat is worked out from _base_stats, not from its present value, so repeated calls do not
// compound. With a multiplier of 1, a base damage of 100 becomes 315.
void Bazooka::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + AreaOfEffectScaling * m));
}

void Bazooka::Process(double delta) {
    DefensiveCarriage::Process(delta);
    // The bazooka's clock runs at the run's speed on top of the frame time.
    const double scaled = delta * GameVars::GameSpeed;
    AdvanceMuzzleFlash(_MuzzleFlash, _FlashTime, scaled, MuzzleFlashSeconds);
    if (Creature* target = ReadyTargetInRange(true)) Fire(target, delta);
}

// The rocket stays in the unique_ptr until its type is confirmed, so a wrong kind is destroyed on
// return; after release the scene owns it. The delta is the unscaled one, as the run's speed is
// applied here: 1/60 s at speed 2 leads by about 0.17 s.
void Bazooka::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* rocket = dynamic_cast<BazookaProjectile*>(made.get());
    if (!rocket) return;
    scene->AddChild(made.release());
    // A rocket that is already connected is left as it is; a second connection would handle each
    // hit twice.
    if (!rocket->Hit.IsConnected(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler))
        rocket->Hit.Connect(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler);
    if (rocket->Explosion) {
        Engine::Color tint = rocket->Explosion->GetModulate();
        tint.a = static_cast<float>(EffectOpacity);
        rocket->Explosion->SetModulate(tint);
    }
    const Engine::Vector2 muzzle = GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation());
    rocket->Fire(muzzle, target, PredictPosition(target, 5.0 * delta * GameVars::GameSpeed));
    if (_MuzzleFlash) {
        _MuzzleFlash->Show();
        _MuzzleFlash->Play();
        _FlashTime = 0.0;
    }
    TriggerAttackTimer(true);
}
