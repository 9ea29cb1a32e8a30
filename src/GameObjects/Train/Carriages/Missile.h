// The missile carriage ("missile"): a salvo of homing missiles, launched 0.15 s apart from
// "LaunchPoint1" and "LaunchPoint2" in turn, each at the target chosen at that moment. The
// cooldown (without the attack sound) starts only when the salvo's last missile is away; a
// salvo holds 2 + star missiles (2 at star 1).
#pragma once

#include <cstdint>
#include <memory>

#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class AudioStream;
}

class Missile : public DefensiveCarriage {
public:
    static constexpr double AttackSpeedScaling = 0.35;
    static constexpr double DamageScaling = 1.45;
    static constexpr double AreaOfEffectScaling = 0.25;
    static constexpr double TimeBetweenLaunchesSeconds = 0.15;
    static constexpr std::int64_t BaseNumberOfMissiles = 2;
    static constexpr std::int64_t BonusNumberOfMissilesPerStarLevel = 1;
    static constexpr float AdditionalExplosionScalingPerStarLevel = 0.5f;
    static constexpr const char* LaunchSoundPath = "Resources/SoundEffects/Carriages/Missile.wav";

    Missile();

    std::int64_t StarLevel = 1;
    // Which launch point the next missile leaves from (0 or 1), kept across salvos.
    int NextLaunchPoint = 0;
    bool IsFiring = false;
    double LaunchTimer = 0.0;
    std::int64_t MissilesLaunched = 0;
    std::int64_t NumberOfMissiles = BaseNumberOfMissiles;
    Engine::Vector2 LaunchPoints[2]{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    CustomDataFields GetCustomDataFields() const override;
    void StartFiring() { IsFiring = true; }
    // The salvo's end: the cooldown without its sound, and a fresh salvo after it.
    void StopFiring();
    // One missile at the target; false when no missile could be had.
    bool Fire(Creature* target);

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    std::shared_ptr<Engine::AudioStream> _LaunchSound;
};
