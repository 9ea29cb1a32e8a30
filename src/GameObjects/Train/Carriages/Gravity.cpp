#include "GameObjects/Train/Carriages/Gravity.h"

#include <algorithm>
#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Projectiles/Types/GravityBall.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"

Gravity::Gravity() : DefensiveCarriage("Gravity") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(BallPath);
    TargetingChanged.Connect(this, &Gravity::_OnTargetingTypeChanged);
}

void Gravity::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
}

void Gravity::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    const double base_area = _base_stats.AreaOfEffect.value_or(0.0);
    SetAreaOfEffect(base_area * (1.0 + AreaOfEffectScaling * m));
    _PullStrength = BasePullStrength * (1.0 + PullStrengthScaling * m);
    const auto scale = static_cast<float>(base_area > 0.0 ? AreaOfEffect() / base_area : 1.0);
    _TargetScale = {scale, scale};
    _EaseOut = std::min(-0.01, BaseEaseOut / (1.0 + EaseOutScaling * m));
    if (star_level >= OpacityCapFromStar)
        _MaxOpacity = std::clamp(1.0 + (0.05 - 1.0) * (static_cast<double>(star_level) / 25.0), 0.015, 1.0);
}

std::vector<CreatureRef>& Gravity::_TrimExclusions() {
    std::erase_if(Exclusions, [](const CreatureRef& ref) { return !ref.IsAlive(); });
    return Exclusions;
}

void Gravity::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget(_TrimExclusions());
    if (!target && !Exclusions.empty()) {
        target = Exclusions.back().Get();
        Exclusions.pop_back();
    }
    if (!target) return;
    if (IsInRangeOfTarget(target))
        Fire(target, delta);
    else
        SetCurrentTarget(nullptr);
}

Engine::Vector2 Gravity::AimFor(const Creature* target, double delta) const {
    // Behind the creature along its walk, so it walks into the field.
    Engine::Vector2 aim = PredictPosition(target, -5.0 * delta * GameVars::GameSpeed);
    const GameScene* scene = GameScene::Instance();
    if (scene && scene->objective) {
        const Engine::Vector2 to = aim - scene->objective->GetGlobalPosition();
        const double d2 = static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y;
        if (d2 <= TooCloseToObjective * TooCloseToObjective) aim = GameScene::GetClosestTrackPointTo(target->GetGlobalPosition());
    }
    return aim;
}

void Gravity::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    if (Targeting() == TargetingType::Smart || Targeting() == TargetingType::LargestClump) Exclusions.emplace_back(target);
    const Engine::Vector2 aim = AimFor(target, delta);
    LookAt(target->GetGlobalPosition());
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* ball = dynamic_cast<GravityBall*>(made.get());
    if (!ball) return;
    scene->AddChild(made.release());
    ball->SetPullStrength(_PullStrength);
    ball->TargetScale = _TargetScale;
    ball->SetMaxRadius(AreaOfEffect());
    ball->SetEaseOutDecay(_EaseOut);
    Engine::Color tint = ball->GetModulate();
    tint.a = static_cast<float>(std::min({LowEffectMode ? LowEffectsBallOpacity : 1.0, EffectOpacity, _MaxOpacity}));
    ball->SetModulate(tint);
    const Engine::Vector2 muzzle = GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation());
    ball->Fire(*this, muzzle, target, aim);
    TriggerAttackTimer(true);
}
