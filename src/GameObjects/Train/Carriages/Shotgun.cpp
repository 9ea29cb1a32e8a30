/*
 * Fires a whole fan of pellets in one call once the base has a target in range and the cooldown is
 * over. Star scaling sets the pellet count and fan width, relics set the penetration, and Fire
 * reads all three for each shot. Fire also shows the muzzle flash and zeroes its clock, which
 * Process then advances every frame.
 */
#include "GameObjects/Train/Carriages/Shotgun.h"

#include <algorithm>

#include "Engine/Canvas/Node2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ShotgunProjectile.h"
#include "GameObjects/Train/Train.h"
#include "Global/Global.h"
#include "Global/Relics/MechaHunterRelic.h"
#include "Global/Relics/PenetratingBulletsRelic.h"
#include "Global/Relics/Relic.h"
#include "Pools/Pools.h"
#include "Scenes/GameScripts/GameScene.h"

Shotgun::Shotgun() : DefensiveCarriage("Shotgun") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(Pools::ShotgunProjectile);
}

void Shotgun::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
    _MuzzleFlash = dynamic_cast<Engine::Node2D*>(FindChild("MuzzleFlash"));
}

void Shotgun::UpdateRelics() {
    // The first match wins: with both relics owned the numbers are not added up. The final zero
    // takes the penetration away again once neither is owned.
    if (const Relic* bullets = Relic::FindOwned(PenetratingBulletsRelic::Key))
        _Penetrates = PenetratingBulletsRelic::GetPenetrateNumber(bullets->Count);
    else if (Relic::IsKeyOwned(MechaHunterRelic::Key))
        _Penetrates = MechaHunterRelic::PenetrateNumber;
    else
        _Penetrates = 0;
}

void Shotgun::ApplyStarLevelScaling(std::int64_t star_level) {
    // Star 1 must keep the field defaults: the angle formula below would give it 15 degrees
    // instead of 10.
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    // Star 4 gives 3 + 2 * 3 = 9 pellets over 10 + 35 * 4/7 = 30 degrees; the min stops the
    // widening at star 7, while the count goes on growing.
    _Bullets = InitialBulletCount + BulletsPerStarLevel * (star_level - 1);
    _DoubleSpray = InitialSprayAngle + (MaxSprayAngle - InitialSprayAngle) * std::min(1.0, static_cast<double>(star_level) / 7.0);
}

void Shotgun::Process(double delta) {
    DefensiveCarriage::Process(delta);
    AdvanceMuzzleFlash(_MuzzleFlash, _FlashTime, delta, MuzzleFlashSeconds);
    // Runs before the cooldown check, so the target is tracked between shots too.
    Creature* target = TrackTargetInRange();
    if (target && CanAttack()) Fire(target, delta);
}

void Shotgun::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    // Three pellets over 10 degrees are 5 apart, at -5, 0 and 5. The max avoids a division by zero
    // with a single pellet.
    const double step = _DoubleSpray / static_cast<double>(std::max<std::int64_t>(1, _Bullets - 1));
    const double first = -_DoubleSpray / 2.0;
    const Engine::Vector2 from = GetGlobalPosition();
    // Worked out once, before any pellet flies, so the fan keeps its shape if the target dies
    // halfway through the loop.
    const Engine::Vector2 centre = PredictPosition(target, 5.0 * delta);
    const Engine::Vector2 muzzle = MuzzlePoint.Rotated(GetGlobalRotation());
    const CreatureRef aimed(target);
    for (std::int64_t i = 0; i < _Bullets; ++i) {
        // A pellet's hit may kill the target and hand its creature back to the pool.
        Creature* still = aimed.Get();
        auto* pellet = dynamic_cast<ShotgunProjectile*>(CreateProjectile());
        if (!pellet) return;
        scene->AddChild(pellet);
        // A pooled pellet may still carry the connection from an earlier shot; connecting again
        // would handle one hit twice.
        if (!pellet->Hit.IsConnected(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler))
            pellet->Hit.Connect(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler);
        Engine::Color tint = pellet->GetModulate();
        tint.a = static_cast<float>(EffectOpacity);
        pellet->SetModulate(tint);
        const float a = static_cast<float>(first + static_cast<double>(i) * step);
        // Turns the aim point around the carriage, and the muzzle offset by the same angle. At a =
        // 0 the line from start to aim runs parallel to the one from carriage to predicted spot.
        const Engine::Vector2 aim = from + (centre - from).Rotated(a);
        pellet->Fire(from + muzzle, still, aim + muzzle.Rotated(a), _Penetrates);
    }
    if (_MuzzleFlash) {
        _MuzzleFlash->Show();
        _FlashTime = 0.0;
    }
    Train* train = scene->GetTrain();
    // The argument turns the sound on: 9 parts are heard, 10 are not, and without a train the shot
    // is heard.
    TriggerAttackTimer(!train || train->Count() < QuietTrainParts);
}
