/*
 * Throws one boomerang whenever the base class reports a ready target, and turns its two signals
 * into damage: Hit goes to the base handler, Impact to the explosion here. Star scaling only
 * stores values: Fire copies size, speed and opacity cap onto later throws, while the blast reads
 * its damage and radius when it happens. The cooldown starts as the last step of a throw, so a
 * throw that fails leaves the carriage ready.
 */
#include "GameObjects/Train/Carriages/Boomerang.h"

#include <algorithm>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/BoomerangProjectile.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

Boomerang::Boomerang() : DefensiveCarriage("Boomerang") {
    SetIsEffectOpacityConfigurable(true);
    BoomerangSpeed = BoomerangProjectile::DefaultSpeed;
}

void Boomerang::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    SetMaxRange(_base_stats.MaxRange.value_or(0.0) * (1.0 + MaxRangeScaling * m));
    StarLevel = star_level;
    const float scale = static_cast<float>(1.0 + ScaleScaling * m);
    BoomerangScale = {scale, scale};
    BoomerangSpeed = BoomerangProjectile::DefaultSpeed * (1.0 + SpeedScaling * m);
    ExplosionAoE = BaseExplosionAreaOfEffect * (1.0 + ExplosionScaling * m);
    // Below star 6 the cap stays 1.0. Star 6 gives 1 - 0.95 * 6/25 = 0.772, and from star 25 the
    // min holds it at 0.05.
    if (star_level >= OpacityCapFromStar)
        OpacityCap = 1.0 + (0.05 - 1.0) * std::min(static_cast<double>(star_level) / 25.0, 1.0);
}

void Boomerang::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (Creature* target = ReadyTargetInRange(false)) Fire(target);
}

void Boomerang::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    if (!_BoomerangLayout) _BoomerangLayout = Global::Resources().GetAs<Engine::Layout>(BoomerangPath);
    if (!_BoomerangLayout) {
        _logger.Error("'{}': the boomerang's layout '{}' was not found", Key, BoomerangPath);
        return;
    }
    auto made = _BoomerangLayout->InstantiateAs<BoomerangProjectile>();
    if (!made) return;
    LookAt(target->GetGlobalPosition());
    BoomerangProjectile* boomerang = made.get();
    // The scene owns the boomerang from here; the raw pointer serves for the rest of the set-up.
    scene->AddChild(made.release());
    Engine::Color tint = boomerang->GetModulate();
    tint.a = static_cast<float>(std::min(EffectOpacity, OpacityCap));
    boomerang->SetModulate(tint);
    boomerang->SetScale(BoomerangScale);
    boomerang->Speed = BoomerangSpeed;
    // Both signals are connected before the launch, so a strike during it is not missed.
    boomerang->Hit.Connect(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler);
    boomerang->Impact.Connect(this, &Boomerang::OnExplosion);
    boomerang->Fire(*this, target);
    TriggerAttackTimer(true);
}

void Boomerang::OnExplosion(Engine::Vector2 point) { InflictAreaOfEffectDamage(point, 2.0 * Damage(), ExplosionAoE, true); }
