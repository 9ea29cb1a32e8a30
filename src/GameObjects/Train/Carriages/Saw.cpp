/*
 * Throws one blade at a time: Process asks the base for a ready target in range, and Fire builds
 * the blade, gives it its look and hit handler, launches it and starts the cooldown. Cuts come
 * back through HandleSawHit, which deals the plain hit first and then the bleed count that
 * OnRelicsChanged cached. Star scaling only stores values; the next blade thrown reads them.
 */
#include "GameObjects/Train/Carriages/Saw.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/SawProjectile.h"
#include "Global/GameVars.h"
#include "Global/Relics/RustyBladesRelic.h"
#include "Scenes/GameScripts/GameScene.h"

Saw::Saw() : DefensiveCarriage("Saw") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(BladePath);
}

void Saw::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
}

void Saw::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    // Scales from _base_stats, not from the current values, so repeated calls do not compound.
    // With m = 2, attack speed is 1.4 times the base, damage 2.7 times and the blade scale 2.0.
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    StarLevel = star_level;
    const auto scale = static_cast<float>(1.0 + AreaOfEffectScaling * m);
    ProjectileScale = {scale, scale};
}

void Saw::OnRelicsChanged() {
    const std::int64_t held = RustyBladesRelic::HeldCount();
    // Zero when the relic is not held, which also clears the bleed after the relic is lost.
    _NumberOfBleedsToApply = held > 0 ? RustyBladesRelic::GetNumberOfBleedsApplied(held) : 0;
}

void Saw::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (Creature* target = ReadyTargetInRange(true)) Fire(target, delta);
}

// EffectOpacity is an upper limit in every branch. From star 6 the cap slides from 0.3 towards
// 0.02: star 10 gives t = 0.4 and a cap of 0.188, and from star 25 the clamp holds it at 0.02. Low
// effect mode replaces that slide, but not below star 6.
double Saw::GetSawProjectileOpacity() const {
    if (StarLevel < OpacityCapFromStar) return EffectOpacity;
    if (LowEffectMode) return std::min(LowEffectsBladeOpacity, EffectOpacity);
    const double t = std::clamp(static_cast<double>(StarLevel) / 25.0, 0.0, 1.0);
    return std::min(0.3 + (0.02 - 0.3) * t, EffectOpacity);
}

void Saw::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    // The pointer owns the node until the scene takes it, so a node of another type is freed on
    // the early return, and no cooldown starts.
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* blade = dynamic_cast<SawProjectile*>(made.get());
    if (!blade) return;
    scene->AddChild(made.release());
    Engine::Color tint = blade->GetModulate();
    tint.a = static_cast<float>(GetSawProjectileOpacity());
    blade->SetModulate(tint);
    blade->SetScale(ProjectileScale);
    blade->Hit.Connect(this, &Saw::HandleSawHit);
    const Engine::Vector2 muzzle = GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation());
    blade->Fire(muzzle, target, PredictPosition(target, 5.0 * delta * GameVars::GameSpeed));
    TriggerAttackTimer(true);
}

void Saw::HandleSawHit(Creature* creature) {
    if (!creature) return;
    // Taken before the hit, because the hit may remove the creature and leave the raw pointer
    // dangling.
    const CreatureRef held(creature);
    OnProjectileHitHandler(creature);
    // The bleed goes on whether or not the cut killed it (a dead creature ignores it).
    if (_NumberOfBleedsToApply > 0 && held.Get()) held.Get()->ApplyBleed(_NumberOfBleedsToApply);
}

void Saw::HandleRustyBladesSawHit(Creature* creature, const RustyBladesRelic& relic) {
    if (!creature) return;
    const CreatureRef held(creature);
    OnProjectileHitHandler(creature);
    Creature* after = held.Get();
    // The count comes from the relic passed in, not from the carriage's cached
    // _NumberOfBleedsToApply.
    if (after && after->Health > 0.0) after->ApplyBleed(RustyBladesRelic::GetNumberOfBleedsApplied(relic.Count));
}
