/*
 * Once the base cooldown allows it, each frame's Process asks for a target in range, and Fire
 * throws one projectile that works on its own from then on. Its two signals lead back here: shots
 * go through the base class's InflictDamage, while missile impacts run their own splash loop built
 * on StrikeByMissile. Both paths roll the critical first and share its outcome through
 * LastAttackWasCrit, so the roll has to come before the strike.
 */
#include "GameObjects/Train/Carriages/Turret.h"

#include <algorithm>
#include <memory>

#include "Engine/Core/Object.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/DamageSourceKey.h"
#include "GameObjects/Projectiles/Types/TurretProjectile.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Scenes/GameScripts/GameScene.h"

Turret::Turret() : DefensiveCarriage("Turret") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(TurretProjectile::LayoutPath);
}

// The parent carriage's level wins while there is one; otherwise the level from the last scaling
// call is used.
std::int64_t Turret::StarLevel() const {
    const auto* shell = dynamic_cast<const TrainCarriage*>(GetParent());
    return shell ? shell->StarLevel : _StarLevel;
}

TurretDeployment::Placer Turret::Placer() const {
    const std::int64_t star = StarLevel();
    return {GetGlobalPosition(), star, GetDefaultMultiplier(star), EffectOpacity};
}

void Turret::ApplyStarLevelScaling(std::int64_t star_level) {
    // Stored before the early return, so that level 1 is remembered too.
    _StarLevel = star_level;
    if (star_level < 2) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    // The base call has just set speed and range with its own factors, so these lines must follow
    // it to take effect. At star 2 the multiplier is 1.67, which makes the missile area 75 * (1 +
    // 0.2 * 1.67) = 100.05.
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + 0.2 * m));
    SetMaxRange(_base_stats.MaxRange.value_or(0.0) * (1.0 + RangeScaling * m));
    MissileAreaOfEffect = BaseMissileAreaOfEffect * (1.0 + MissileAreaScaling * m);
}

void Turret::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (Creature* target = ReadyTargetInRange(false)) Fire(target);
}

void Turret::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    // Held here until the cast succeeds, so a node of another type is destroyed on the early
    // return.
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* turret = dynamic_cast<TurretProjectile*>(made.get());
    if (!turret) return;
    made.release();
    // The signals can outlast the turret, so the handlers get a weak reference's result and return
    // on null.
    const Engine::WeakRef<TurretProjectile> ref(turret);
    turret->Hit.Connect(this, [this, ref](Creature* creature) { OnHitHandler(creature, ref.Get()); });
    turret->MissileHit.Connect(this, [this, ref](Creature* creature) { OnMissileImpactHandler(creature, ref.Get()); });
    scene->AddChild(turret);
    turret->EffectOpacity = EffectOpacity;
    turret->Parent = Engine::WeakRef<Engine::Node2D>(this);
    turret->Deploy(Placer(), target);
    // Dropping the target makes the next throw choose afresh.
    SetCurrentTarget(nullptr);
    TriggerAttackTimer();
}

void Turret::OnHitHandler(Creature* creature, TurretProjectile* turret) {
    if (!creature || !turret) return;
    InflictDamage(creature, CalculateAttackDamage(true, turret->Damage));
}

void Turret::StrikeByMissile(Creature& creature, double damage, double& total) {
    const double d = creature.ApplyDamageIncrease(damage);
    total += d;
    // Taken before the damage, because the number is shown after the creature may have gone.
    const CreatureRef struck(&creature);
    if (creature.InflictDamage(d, LastAttackWasCrit, {}, _SourceKey())) {
        if (!_dps_tracker_include_overkill) total -= creature.Overkill();
        AddKill(&creature);
        if (CurrentTarget() == &creature) SetCurrentTarget(nullptr);
    }
    GameScene::ShowDamageNumbers(struck, GameScene::DamageSource::Player, d, LastAttackWasCrit);
}

void Turret::OnMissileImpactHandler(Creature* creature, TurretProjectile* turret) {
    if (!creature || !turret) return;
    // One roll serves the whole blast. The outcome, centre and first creature are copied before
    // any strike can change or free them.
    const double damage = CalculateAttackDamage(true, turret->MissileDamage);
    const bool critical = LastAttackWasCrit;
    const Engine::Vector2 centre = creature->MapPosition();
    const CreatureRef first(creature);
    double total = 0.0;
    StrikeByMissile(*creature, damage, total);
    GameScene* scene = GameScene::Instance();
    if (MissileAreaOfEffect > 0.0 && scene) {
        std::vector<CreatureRef> around;
        for (Creature* other : scene->GetCreaturesInRadius(centre, std::min(MissileAreaOfEffect, MaxStrikeRadius))) around.emplace_back(other);
        for (const CreatureRef& ref : around) {
            Creature* other = ref.Get();
            if (!other || ref == first || !other->IsAlive()) continue;
            // Restored for each creature, since an earlier strike may have led to another roll
            // through this unit.
            LastAttackWasCrit = critical;
            StrikeByMissile(*other, damage, total);
        }
    }
    _AddToMeter(total);
}
