/*
 * Fires sprayed bullets at a tracked creature and takes the credit for the bleeding they cause.
 * Process ages the muzzle flash, finds the target and calls Fire; a bullet's Hit signal leads to
 * OnProjectileHitHandler, which deals the damage and may start a bleed whose ticks return through
 * OnBleedDamageInflicted. UpdateRelics caches the relic effects that both the shot and the hit
 * read, so it must run whenever the held relics change.
 */
#include "GameObjects/Train/Carriages/MachineGun.h"

#include <algorithm>

#include "Engine/Canvas/Node2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "Global/Global.h"
#include "Global/Objects/Debuff.h"
#include "Global/Rand.h"
#include "Global/Relics/PenetratingBulletsRelic.h"
#include "Global/Relics/Relic.h"
#include "Pools/Pools.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Effects/DamageReportManager.h"

namespace {
constexpr const char* SerratedRoundsKey = "serrated_rounds";
}

MachineGun::MachineGun() : DefensiveCarriage("MachineGun") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(Pools::MachineGunProjectile);
}

void MachineGun::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
    _MuzzleFlash = dynamic_cast<Engine::Node2D*>(FindChild("MuzzleFlash"));
}

void MachineGun::UpdateRelics() {
    _ApplyBleed = Relic::IsKeyOwned(SerratedRoundsKey);
    const Relic* bullets = Relic::FindOwned(PenetratingBulletsRelic::Key);
    // The number of pass-throughs depends on how many copies of the relic are held; without it a
    // bullet gets 0.
    _Penetrates = bullets ? PenetratingBulletsRelic::GetPenetrateNumber(bullets->Count) : 0;
}

void MachineGun::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    MinSprayAngle = MaxSprayAngle * static_cast<double>(star_level) / 4.0;
    // Star 2 gives 22.5 degrees, doubled to 45; from star 4 on the half-range stays at 90. Star 1
    // returns above and keeps 0, so it does not spray.
    _DoubleSpray = 2.0 * std::min(MinSprayAngle, MaxSprayAngle);
}

void MachineGun::Process(double delta) {
    DefensiveCarriage::Process(delta);
    AdvanceMuzzleFlash(_MuzzleFlash, _FlashTime, delta, MuzzleFlashSeconds);
    Creature* target = TrackTargetInRange();
    if (target && CanAttack()) Fire(target, delta);
}

void MachineGun::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    auto* bullet = dynamic_cast<MachineGunProjectile*>(CreateProjectile());
    if (!bullet) return;
    scene->AddChild(bullet);
    if (!bullet->Hit.IsConnected(this, &MachineGun::OnProjectileHitHandler))
        bullet->Hit.Connect(this, &MachineGun::OnProjectileHitHandler);
    const double a = Rand::FloatRange(-_DoubleSpray, _DoubleSpray);
    const Engine::Vector2 muzzle = MuzzlePoint.Rotated(GetGlobalRotation());
    // The muzzle offset itself is turned, so the aim point moves on a circle around the predicted
    // position with the offset's length as radius. Without a muzzle node the offset is zero and so
    // is the spray.
    const Engine::Vector2 spray = muzzle.Rotated(static_cast<float>(a));
    Engine::Color tint = bullet->GetModulate();
    tint.a = static_cast<float>(EffectOpacity);
    bullet->SetModulate(tint);
    bullet->Fire(GetGlobalPosition() + muzzle, target, PredictPosition(target, 5.0 * delta) + spray, _Penetrates);
    if (_MuzzleFlash) {
        _MuzzleFlash->Show();
        // Restarts the flash time that Process advances, so each shot gets its full 0.02 s.
        _FlashTime = 0.0;
    }
    TriggerAttackTimer(true);
}

void MachineGun::OnProjectileHitHandler(Creature* creature) {
    if (!creature) return;
    // The hit below may kill and remove the creature, so it is reached through this reference
    // afterwards and not through the raw pointer.
    const CreatureRef struck(creature);
    DefensiveCarriage::OnProjectileHitHandler(creature);
    Creature* alive = struck.Get();
    if (!alive || !alive->IsAlive() || !_ApplyBleed) return;
    Debuff* bleed = alive->ApplyBleed(1, true);
    // Later bullets can get the same debuff back; connecting again would count each of its ticks
    // twice.
    if (bleed && !bleed->BleedDamageInflicted.IsConnected(this, &MachineGun::OnBleedDamageInflicted))
        bleed->BleedDamageInflicted.Connect(this, &MachineGun::OnBleedDamageInflicted);
}

// Bleed ticks do not pass through the bullet's hit handler, so kills, boss reports and the meter
// are booked here.
void MachineGun::OnBleedDamageInflicted(Creature* creature, double amount, bool killed) {
    if (!creature) return;
    if (killed) _CountKill(creature, amount);
    if (creature->IsBoss())
        if (DamageReportManager* reports = Global::Reports()) reports->ReportDamage(*creature, amount, Key);
    _AddToMeter(amount);
}
