// The machine gun ("machine_gun"): five pooled bullets a second at the strongest creature, each
// aimed a little ahead of it and sprayed around the muzzle more widely as the star level grows.
// The penetrating-bullets relic lets bullets pass through creatures; with the serrated-rounds
// relic every bullet that does not kill makes its creature bleed, and the bleed's ticks count
// for this gun (kills, boss reports, the damage meter).
#pragma once

#include <cstdint>
#include <numbers>

#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class Node2D;
}

class MachineGun : public DefensiveCarriage {
public:
    static constexpr double MaxSprayAngle = 45.0 * std::numbers::pi / 180.0;
    static constexpr double AttackSpeedScaling = 0.65;
    static constexpr double DamageScaling = 1.25;
    static constexpr double MuzzleFlashSeconds = 0.02;

    MachineGun();

    // 45 deg x star / 4 (radians), past 45 deg beyond star 4.
    double MinSprayAngle = 0.0;
    // The spray half-range S: the aim turns by up to S either way (radians).
    double _DoubleSpray = 0.0;
    bool _ApplyBleed = false;
    std::int64_t _Penetrates = 0;
    // The "Muzzle" node's position in the unit, zero without one.
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One bullet at the target; nothing (and no cooldown) when no bullet can be had.
    void Fire(Creature* target, double delta);
    void OnProjectileHitHandler(Creature* creature) override;
    void OnBleedDamageInflicted(Creature* creature, double amount, bool killed);
    // Bleeding and pass-throughs from the held relics.
    void UpdateRelics();

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void OnRelicsChanged() override { UpdateRelics(); }

private:

    Engine::Node2D* _MuzzleFlash = nullptr;
    double _FlashTime = 0.0;
};
