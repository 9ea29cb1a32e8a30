/*
 * Shoots from two muzzles at a tracked creature and raises the run's gem value with its hits.
 * Process finds the target and Fire hands both muzzle points to FireHunterShots; OnHitHandler
 * deals the damage, adds bleeding and then books the gem bonus.
 */
#include "GameObjects/Train/Carriages/MechaHunter.h"

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Carriages/HunterShots.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "Global/GameVars.h"
#include "Pools/Pools.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"

MechaHunter::MechaHunter() : DefensiveCarriage("MechaHunter") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(Pools::MachineGunProjectile);
}

void MechaHunter::EnterTree() {
    DefensiveCarriage::EnterTree();
    // A missing node, or one that is not a Node2D, gives the zero point instead of failing.
    const auto point = [this](const char* name) {
        auto* node = dynamic_cast<Engine::Node2D*>(FindChild(name, false));
        return node ? node->GetPosition() : Engine::Vector2{};
    };
    MuzzleLeftPoint = point("MuzzleLeft");
    MuzzleRightPoint = point("MuzzleRight");
}

void MechaHunter::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    // Worked out from the star level alone, so scaling again replaces the amount: star 3 gives 2
    // plus twice the step per star.
    GemIncreaseAmount = LargeNumber::from_int(2 + GemIncreasePerStarLevel * (star_level - 1));
}

void MechaHunter::Process(double delta) {
    DefensiveCarriage::Process(delta);
    Creature* target = TrackTargetInRange();
    if (target && CanAttack()) Fire(target, delta);
}

void MechaHunter::Fire(Creature* target, double delta) {
    const Engine::Vector2 muzzles[] = {MuzzleLeftPoint, MuzzleRightPoint};
    FireHunterShots(*this, muzzles, target, delta);
}

void MechaHunter::OnHitHandler(Creature* creature) {
    if (!creature) return;
    // The damage below may remove the creature, so the bleed goes only to one that the reference
    // still finds alive.
    const CreatureRef struck(creature);
    OnProjectileHitHandler(creature);
    if (Creature* alive = struck.Get(); alive && alive->IsAlive()) alive->ApplyBleed(BleedStacksPerHit);
    // The bonus is shared by the whole run and grows with each hit, killing or not. The total is
    // recalculated after the addition and the side bar marked last, so that it shows the new
    // value.
    GameVars::BonusGemValue.mutable_add(GemIncreaseAmount);
    GameVars::CalculateTotalGemValue();
    InGameSideBarUI::MarkStatsAsDirty();
}
