#include "GameObjects/Train/Carriages/Grenade.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/GrenadeProjectile.h"
#include "Global/Global.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/ShrapnelRelic.h"
#include "Scenes/GameScripts/GameScene.h"

Grenade::Grenade() : DefensiveCarriage("Grenade") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(ProjectilePath);
}

void Grenade::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
    _MuzzleFlash = dynamic_cast<Engine::AnimatedSprite2D*>(FindChild("MuzzleFlash"));
}

void Grenade::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    // Linear in the star level, not the star table.
    const double n = static_cast<double>(star_level - 1);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * n));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * n));
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + AreaOfEffectScaling * n));
    StarLevel = star_level;
    if (star_level >= OpacityCapFromStar) OpacityCap = 1.0 + (0.15 - 1.0) * std::min(static_cast<double>(star_level) / 25.0, 1.0);
}

void Grenade::OnRelicsChanged() {
    RelicManager* relics = Global::Relics();
    _ShrapnelRelic = relics ? relics->GetRelicByKey(ShrapnelRelic::Key) : nullptr;
    const Relic* held = _ShrapnelRelic.Get();
    const double increase = held ? ShrapnelRelic::GetAreaOfEffectIncrease(held->Count) : 0.0;
    // The star table's multiplier here, where the star scaling uses n (see the header).
    SetAreaOfEffect((_base_stats.AreaOfEffect.value_or(0.0) + increase) * (1.0 + AreaOfEffectScaling * GetDefaultMultiplier(StarLevel)));
}

Engine::Vector2 Grenade::GetExplosionScale() const {
    const double base = _base_stats.AreaOfEffect.value_or(0.0);
    if (!(base > 0.0)) return {};
    const float scale = static_cast<float>(AreaOfEffect() / base);
    return {scale, scale};
}

void Grenade::Process(double delta) {
    DefensiveCarriage::Process(delta);
    AdvanceMuzzleFlash(_MuzzleFlash, _FlashTime, delta, MuzzleFlashSeconds);
    Creature* target = TrackTargetInRange();
    if (target && CanAttack()) Fire(target, delta);
}

void Grenade::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* grenade = dynamic_cast<GrenadeProjectile*>(made.get());
    if (!grenade) return;
    grenade->AddExplosionScale = Engine::Vector2{1.0f, 1.0f} + GetExplosionScale();
    scene->AddChild(made.release());
    if (!grenade->Hit.IsConnected(this, &Grenade::OnGrenadeHit)) grenade->Hit.Connect(this, &Grenade::OnGrenadeHit);
    if (!grenade->Impact.IsConnected(this, &Grenade::OnGrenadeImpact)) grenade->Impact.Connect(this, &Grenade::OnGrenadeImpact);
    Engine::Color tint = grenade->GetModulate();
    tint.a = static_cast<float>(std::min(LowEffectMode ? LowEffectsOpacity : OpacityCap, EffectOpacity));
    grenade->SetModulate(tint);
    const Engine::Vector2 muzzle = GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation());
    grenade->Fire(muzzle, target, PredictPosition(target, 5.0 * delta));
    if (_MuzzleFlash) {
        _MuzzleFlash->Show();
        _MuzzleFlash->Play();
        _FlashTime = 0.0;
    }
    TriggerAttackTimer(true);
}

void Grenade::OnGrenadeHit(Creature* creature) {
    if (creature) OnGrenadeImpact(creature->MapPosition());
}

void Grenade::OnGrenadeImpact(Engine::Vector2 point) {
    const std::vector<Creature*> found = InflictAreaOfEffectDamage(point);
    const Relic* held = _ShrapnelRelic.Get();
    if (!held) return;
    const std::int64_t bleeds = ShrapnelRelic::GetBleedStacks(held->Count);
    const std::int64_t burns = ShrapnelRelic::GetBurningStacks(held->Count);
    // Handles first: a creature killed by the blast may already be on its way back to the pool.
    const std::vector<CreatureRef> struck(found.begin(), found.end());
    for (const CreatureRef& ref : struck) {
        Creature* creature = ref.Get();
        if (!creature || !creature->IsAlive()) continue;
        creature->ApplyBleed(bleeds);
        if (Creature* still = ref.Get(); still && still->IsAlive()) still->ApplyBurn(Damage(), burns);
    }
}
