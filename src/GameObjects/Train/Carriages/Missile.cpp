/*
 * Process runs the salvo as a small state machine: the first missile goes at once, LaunchTimer
 * spaces the rest, and StopFiring resets the state and starts the cooldown. Fire prepares one
 * missile and links its Hit and Impact signals to the weapon base's handlers, so damage is dealt
 * when the missile reports back and not at launch.
 */
#include "GameObjects/Train/Carriages/Missile.h"

#include <string>

#include "Engine/Audio/AudioStream.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MissileProjectile.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"

Missile::Missile() : DefensiveCarriage("Missile") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(MissileProjectile::LayoutPath);
    _LaunchSound = Global::Resources().GetAs<Engine::AudioStream>(LaunchSoundPath);
}

// A launch point missing from the layout keeps its zero offset, so its missiles leave from the
// carriage's own position.
void Missile::EnterTree() {
    DefensiveCarriage::EnterTree();
    const char* names[] = {"LaunchPoint1", "LaunchPoint2"};
    for (int i = 0; i < 2; ++i)
        if (auto* point = dynamic_cast<Engine::Node2D*>(FindChild(names[i], false))) LaunchPoints[i] = point->GetPosition();
}

void Missile::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + AreaOfEffectScaling * m));
    StarLevel = star_level;
    // The full star level counts here, not the levels above the first: star 2 gives 2 + 1 x 2 = 4
    // missiles, star 3 gives 5.
    NumberOfMissiles = BaseNumberOfMissiles + BonusNumberOfMissilesPerStarLevel * star_level;
}

CustomDataFields Missile::GetCustomDataFields() const { return {{"NUMBER_OF_MISSILES", std::to_string(NumberOfMissiles)}}; }

void Missile::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    // At most one missile leaves per frame. With 0.15 s on the timer and a 0.1 s frame, the first
    // frame leaves 0.05 and waits; the second reaches -0.05 and launches.
    if (IsFiring && LaunchTimer > 0.0) {
        LaunchTimer -= delta;
        if (LaunchTimer > 0.0) return;
        // Fire sets the timer anew, so this only matters when no missile goes this frame.
        LaunchTimer += TimeBetweenLaunchesSeconds;
        // Covers a long frame: 0.15 - 0.4 + 0.15 = -0.1 is still due, so a second interval brings
        // it to 0.05.
        if (LaunchTimer <= 0.0) LaunchTimer += TimeBetweenLaunchesSeconds;
    }
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    // Losing the target in mid-salvo keeps the launch count, so the salvo resumes with the next
    // target.
    if (!target) return;
    if (!IsInRangeOfTarget(target)) {
        SetCurrentTarget(nullptr);
        return;
    }
    // Turning comes before Fire, which rotates the launch offset by the carriage's current
    // rotation.
    LookAt(target->GetGlobalPosition());
    if (!IsFiring) StartFiring();
    Fire(target);
    if (MissilesLaunched >= NumberOfMissiles) StopFiring();
}

// With firing off and the timer at zero, the next salvo's first missile skips the wait.
void Missile::StopFiring() {
    TriggerAttackTimer(false);
    MissilesLaunched = 0;
    IsFiring = false;
    LaunchTimer = 0.0;
}

bool Missile::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return false;
    auto* missile = dynamic_cast<MissileProjectile*>(CreateProjectile());
    if (!missile) return false;
    // Star 1 adds nothing to the explosion scale; star 3 adds 0.5 x 2 = 1 on both axes.
    const float n = static_cast<float>(StarLevel - 1);
    missile->AddExplosionScale = Engine::Vector2{AdditionalExplosionScalingPerStarLevel, AdditionalExplosionScalingPerStarLevel} * n;
    scene->AddChild(missile);
    Engine::Color tint = missile->GetModulate();
    tint.a = static_cast<float>(EffectOpacity);
    missile->SetModulate(tint);
    auto* self = static_cast<DefensiveCarriage*>(this);
    // A missile that already carries the connection is not linked again, or one hit would deal its
    // damage twice.
    if (!missile->Hit.IsConnected(self, &DefensiveCarriage::OnProjectileHitHandler))
        missile->Hit.Connect(self, &DefensiveCarriage::OnProjectileHitHandler);
    if (!missile->Impact.IsConnected(self, &DefensiveCarriage::OnProjectileImpactHandler))
        missile->Impact.Connect(self, &DefensiveCarriage::OnProjectileImpactHandler);
    const Engine::Vector2 from = LaunchPoints[NextLaunchPoint].Rotated(GetGlobalRotation());
    // Switches between 0 and 1, and only once a missile was obtained, so a failed launch does not
    // skip a side.
    NextLaunchPoint = 1 - NextLaunchPoint;
    missile->Fire(GetGlobalPosition() + from, target);
    if (_LaunchSound) GameScene::PlayGameSfx(_LaunchSound, GetGlobalPosition(), true);
    LaunchTimer = TimeBetweenLaunchesSeconds;
    ++MissilesLaunched;
    return true;
}
