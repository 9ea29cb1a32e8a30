// The two hunters' attack: one pooled gun shot from each muzzle used, at the target's predicted
// spot, at the kind's opacity, piercing as many creatures as the kind says, its hits reported to
// the kind's handler (connected once per shot); the cooldown starts when at least one shot flew.
#pragma once

#include <cstdint>
#include <span>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "Scenes/GameScripts/GameScene.h"

template <class Hunter>
void FireHunterShots(Hunter& hunter, std::span<const Engine::Vector2> muzzles, Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    const Engine::Vector2 aim = hunter.PredictPosition(target, 5.0 * delta);
    bool fired = false;
    for (const Engine::Vector2 muzzle : muzzles) {
        auto* bullet = dynamic_cast<MachineGunProjectile*>(hunter.CreateProjectile());
        if (!bullet) break;
        scene->AddChild(bullet);
        Engine::Color tint = bullet->GetModulate();
        tint.a = static_cast<float>(hunter.EffectOpacity);
        bullet->SetModulate(tint);
        if (!bullet->Hit.IsConnected(&hunter, &Hunter::OnHitHandler)) bullet->Hit.Connect(&hunter, &Hunter::OnHitHandler);
        bullet->Fire(hunter.GetGlobalPosition() + muzzle.Rotated(hunter.GetGlobalRotation()), target, aim,
                     hunter.NumberOfEnemiesToPenetrate);
        fired = true;
    }
    if (fired) hunter.TriggerAttackTimer(true);
}
