#include "GameObjects/Train/Carriages/Flameturret.h"

#include <algorithm>
#include <memory>

#include "Engine/Core/Object.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/FlameturretProjectile.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Relics/FlameturretRelic.h"
#include "Scenes/GameScripts/GameScene.h"

Flameturret::Flameturret() : DefensiveCarriage("Flameturret") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(FlameturretProjectile::LayoutPath);
}

std::int64_t Flameturret::StarLevel() const {
    const auto* shell = dynamic_cast<const TrainCarriage*>(GetParent());
    return shell ? shell->StarLevel : _StarLevel;
}

TurretDeployment::Placer Flameturret::Placer() const {
    const std::int64_t star = StarLevel();
    return {GetGlobalPosition(), star, GetDefaultMultiplier(star), std::min(LowEffectMode ? 0.05 : 1.0, EffectOpacity)};
}

void Flameturret::ApplyStarLevelScaling(std::int64_t star_level) {
    _StarLevel = star_level;
    if (star_level < 2) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetMaxRange(_base_stats.MaxRange.value_or(0.0) * (1.0 + RangeScaling * m));
}

void Flameturret::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (Creature* target = ReadyTargetInRange(false)) Fire(target);
}

void Flameturret::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* turret = dynamic_cast<FlameturretProjectile*>(made.get());
    if (!turret) return;
    made.release();
    const Engine::WeakRef<FlameturretProjectile> ref(turret);
    turret->Hit.Connect(this, [this, ref](Creature* creature) { OnHitHandler(creature, ref.Get()); });
    scene->AddChild(turret);
    turret->Parent = Engine::WeakRef<Engine::Node2D>(this);
    turret->Deploy(Placer(), target);
    SetCurrentTarget(nullptr);
    TriggerAttackTimer();
}

void Flameturret::OnHitHandler(Creature* creature, FlameturretProjectile* turret) {
    if (!creature || !turret) return;
    const double damage = CalculateAttackDamage(true, turret->Damage);
    const bool critical = LastAttackWasCrit;
    const CreatureRef struck(creature);
    if (!InflictDamage(creature, damage, false) && struck.Get()) creature->ApplyBurn(damage, FlameturretRelic::NumberOfBurns);
    GameScene::ShowDamageNumbers(struck, GameScene::DamageSource::Player, damage, critical, true, TickColor);
}
