// The shotgun ("shotgun"): a fan of pooled pellets at the predicted spot of its target, wider
// and fuller as the star level grows (3 pellets over 10 deg at star 1, 45 deg from star 7).
// Pellets pass through creatures with the penetrating-bullets relic, else with the
// mecha-hunter relic. Quiet on long trains.
#pragma once

#include <cstdint>
#include <numbers>

#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class Node2D;
}

class Shotgun : public DefensiveCarriage {
public:
    static constexpr double InitialSprayAngle = 10.0 * std::numbers::pi / 180.0;
    static constexpr double MaxSprayAngle = 45.0 * std::numbers::pi / 180.0;
    static constexpr double AttackSpeedScaling = 0.3;
    static constexpr double DamageScaling = 1.4;
    static constexpr std::int64_t InitialBulletCount = 3;
    static constexpr std::int64_t BulletsPerStarLevel = 2;
    static constexpr double MuzzleFlashSeconds = 0.02;
    // Trains of this many parts (engine included) or more fire without the attack sound.
    static constexpr int QuietTrainParts = 10;

    Shotgun();

    // The fan width W (radians).
    double _DoubleSpray = InitialSprayAngle;
    std::int64_t _Bullets = InitialBulletCount;
    std::int64_t _Penetrates = 0;
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // The whole fan; stops at the first pellet that cannot be had (no cooldown then).
    void Fire(Creature* target, double delta);
    void UpdateRelics();

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void OnRelicsChanged() override { UpdateRelics(); }

private:

    Engine::Node2D* _MuzzleFlash = nullptr;
    double _FlashTime = 0.0;
};
