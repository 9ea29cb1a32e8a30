// The boomerang ("boomerang"): throws a boomerang at its target that curves out and comes back,
// striking every creature it passes for the attack's damage; at its third strike it explodes,
// dealing twice the carriage's damage to every creature within its explosion radius, each with
// its own critical roll. Higher star levels throw bigger, faster boomerangs with a wider
// explosion, drawn fainter from star 6 on. It aims only when ready to throw.
#pragma once

#include <cstdint>
#include <memory>

#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class Layout;
}

class Boomerang : public DefensiveCarriage {
public:
    static constexpr const char* BoomerangPath = "GameObjects/Projectiles/Types/BoomerangProjectile";
    static constexpr double AttackSpeedScaling = 0.5;
    static constexpr double DamageScaling = 1.5;
    static constexpr double MaxRangeScaling = 0.4;
    static constexpr double ScaleScaling = 0.25;
    static constexpr double SpeedScaling = 0.33;
    static constexpr double ExplosionScaling = 0.25;
    // Three times the boomerang's width (19 of its 19 x 28).
    static constexpr double BaseExplosionAreaOfEffect = 57.0;
    static constexpr std::int64_t OpacityCapFromStar = 6;

    Boomerang();

    std::int64_t StarLevel = 1;
    double BoomerangSpeed = 450.0;
    Engine::Vector2 BoomerangScale{1.0f, 1.0f};
    // The explosion's radius.
    double ExplosionAoE = BaseExplosionAreaOfEffect;
    // The most the boomerang's opacity may be.
    double OpacityCap = 1.0;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One boomerang at the target; nothing (and no cooldown) when its layout is missing.
    void Fire(Creature* target);
    // The third strike's explosion at the point.
    void OnExplosion(Engine::Vector2 point);

protected:
    void Process(double delta) override;

private:
    std::shared_ptr<Engine::Layout> _BoomerangLayout;
    Log _logger{"Boomerang"};
};
