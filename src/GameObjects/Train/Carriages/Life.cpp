/*
 * Fires single shots at a tracked creature and may heal the objective on each hit. Process finds
 * the target and calls Fire when the cooldown allows; the shot's Hit signal comes back to
 * OnLifeHitHandler, which rolls the heal and then passes the hit on for normal damage. Star
 * scaling sets both the chance and the size of the heal.
 */
#include "GameObjects/Train/Carriages/Life.h"

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Projectiles/Types/LifeProjectile.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"

Life::Life() : DefensiveCarriage("Life") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(LifeProjectile::LayoutPath);
}

void Life::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
}

void Life::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double n = static_cast<double>(star_level - 1);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * n));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * n));
    StarLevel = star_level;
    // Star 3 gives 0.3 + 0.15 = 0.45.
    ChanceToRestoreLife = ChancePerStarLevel * static_cast<double>(star_level) + ChancePerExtraStarLevel * n;
}

void Life::Process(double delta) {
    DefensiveCarriage::Process(delta);
    Creature* target = TrackTargetInRange();
    if (target && CanAttack()) Fire(target, delta);
}

void Life::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    auto* shot = dynamic_cast<LifeProjectile*>(CreateProjectile());
    if (!shot) return;
    scene->AddChild(shot);
    // A second connection on the same shot would run the handler, and its heal roll, twice per
    // hit.
    if (!shot->Hit.IsConnected(this, &Life::OnLifeHitHandler)) shot->Hit.Connect(this, &Life::OnLifeHitHandler);
    Engine::Color tint = shot->GetModulate();
    tint.a = static_cast<float>(EffectOpacity);
    shot->SetModulate(tint);
    shot->Fire(GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation()), target, PredictPosition(target, 5.0 * delta));
    // Comes last, so a failed attempt above starts no cooldown and the next frame can try again.
    TriggerAttackTimer(true);
}

void Life::OnLifeHitHandler(Creature* creature) {
    if (!creature) return;
    // The heal is negative damage on the objective: at star 3 it takes -3.
    if (Rand::Chance(ChanceToRestoreLife))
        if (GameScene* scene = GameScene::Instance(); scene && scene->objective)
            scene->objective->InflictDamage(-static_cast<double>(StarLevel));
    OnProjectileHitHandler(creature);
}
