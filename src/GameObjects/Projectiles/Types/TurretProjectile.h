// The gun turret: thrown by the turret carriage, it lands beside its target and shoots the
// nearest creature within reach, one hit per shot (Hit; nothing flies), with a twin flash from
// star 2 and one or two unguided missiles per shot from star 3 (their hits come back as
// MissileHit). With the turret-offense relic it curses the creatures around it. Reads
// AttackSpeed as the seconds between shots.
#pragma once

#include <memory>

#include <type_traits>

#include "Engine/Core/Signal.h"
#include "GameObjects/Projectiles/Types/TurretDeployment.h"

namespace Engine {
class AnimatedSprite2D;
class Layout;
class Node2D;
} // namespace Engine

class TurretProjectile : public TurretDeployment {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/TurretProjectile";
    static constexpr const char* MissileLayoutPath = "GameObjects/Projectiles/Types/MissileProjectile";
    static constexpr const char* ShootSound1 = "Resources/SoundEffects/Carriages/TurretShoot1.wav";
    static constexpr const char* ShootSound2 = "Resources/SoundEffects/Carriages/TurretShoot2.wav";
    // "%d" is clamp(star, 1, 3).
    static constexpr const char* TopTexturePattern = "Resources/Sprites/Projectiles/TurretTop%d.png";
    static constexpr const char* FlashAnimation = "fire";

    static constexpr double BaseMaxRange = 350.0;
    static constexpr double MaxRangeScaling = 0.2;
    static constexpr double BaseDamage = 6.0;
    static constexpr double DamageScaling = 0.9;
    static constexpr double BaseMissileDamage = 15.0;
    static constexpr double MissileDamageScaling = 1.8;
    static constexpr double BaseAttackSpeed = 1.0;
    static constexpr double AttackSpeedScaling = 0.33;
    static constexpr int MaxMissiles = 2;
    static constexpr double AttackSpeedStepBaseSpeed = 0.05;
    static constexpr double AttackSpeedMissileStepSpeed = 0.05;

    enum class AttackState { None, FiringFirstMuzzle, FiringSecondMuzzle, FiringMissiles };

    TurretProjectile();
    ~TurretProjectile() override;

    // Throws the turret from the carriage toward the target. The carriage sets EffectOpacity
    // before, connects the reports, and reads Damage and MissileDamage.
    void Deploy(const Placer& placer, Creature* target);
    template <class Carriage>
        requires(!std::is_same_v<std::remove_cvref_t<Carriage>, Placer>)
    void Deploy(Carriage& carriage, Creature* target) {
        Parent = &carriage;
        Deploy(PlacerOf(carriage), target);
    }

    Engine::Signal<Creature*> MissileHit;

    bool CanAttack = true;
    double EffectOpacity = 1.0;
    double MissileDamage = 0.0;
    // The wait between shots, in seconds.
    double AttackSpeed = BaseAttackSpeed;
    double ShotTimer = 0.0;
    bool MissilesEnabled = false;
    int NextMissileMuzzle = 0;
    AttackState State = AttackState::None;
    double StepTimer = 0.0;
    int MissilesLeft = 0;
    Engine::Vector2 MissileTargetPosition{};

    // ---- the layout's parts: Top/Muzzle1 .. Top/Muzzle5 and their flashes ----
    Engine::Node2D* Muzzles[5] = {};
    Engine::AnimatedSprite2D* Flashes[5] = {};

    void Remove() override;

protected:
    void PhysicsProcess(double delta) override;
    void SetValues(const Placer& placer) override;
    void Arm() override;

private:
    void Shoot(Creature* target);
    void StepSalvo(double delta);
    void FireMissile();
    void PlayFlash(int muzzle);
    void _OnMissileHit(Creature* creature);

    std::shared_ptr<Engine::Layout> _MissileLayout;
};
