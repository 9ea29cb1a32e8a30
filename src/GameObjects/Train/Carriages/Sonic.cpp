/*
 * Sends out one wave per cooldown. Process gets a ready target in range from the base, and Fire
 * builds the wave, sets its opacity, connects its hits to the base's handler and launches it at
 * the predicted spot. The damage and attack speed that star scaling sets live in the base.
 */
#include "GameObjects/Train/Carriages/Sonic.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/SonicProjectile.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"

Sonic::Sonic() : DefensiveCarriage("Sonic") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(WavePath);
}

void Sonic::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
}

void Sonic::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    // Starts from the base stats each time, so a second call with the same star level changes
    // nothing.
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    StarLevel = star_level;
}

void Sonic::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (Creature* target = ReadyTargetInRange(true)) Fire(target, delta);
}

// The lower of the two limits wins; outside low effect mode the 1.0 leaves EffectOpacity in
// charge, so 0.4 stays 0.4.
double Sonic::WaveOpacity() const { return std::min(LowEffectMode ? LowEffectsWaveOpacity : 1.0, EffectOpacity); }

void Sonic::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    // Owned here until the scene takes the node, so one that is not a SonicProjectile is freed on
    // return and the cooldown does not start.
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* wave = dynamic_cast<SonicProjectile*>(made.get());
    if (!wave) return;
    scene->AddChild(made.release());
    Engine::Color tint = wave->GetModulate();
    tint.a = static_cast<float>(WaveOpacity());
    wave->SetModulate(tint);
    // Connected before the launch, so that even a hit during Fire is handled, and only once, so
    // that no hit counts double.
    if (!wave->Hit.IsConnected(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler))
        wave->Hit.Connect(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler);
    const Engine::Vector2 muzzle = GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation());
    // The lead is five frames' worth of delta, stretched by the game speed: a delta of 0.02 at
    // speed 2 gives 0.2.
    wave->Fire(*this, muzzle, target, PredictPosition(target, 5.0 * delta * GameVars::GameSpeed));
    TriggerAttackTimer(true);
}
