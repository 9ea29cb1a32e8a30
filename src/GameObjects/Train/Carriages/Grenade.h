// The grenade carriage ("grenade"): lobs a bouncing grenade toward its target that explodes on
// its own, striking every creature within the area as radius, each with its own critical roll.
// Its star scaling grows linearly with the star level. With the shrapnel relic the blast reaches
// farther and every creature it leaves alive bleeds and burns. The explosion is drawn fainter
// from star 5 on. It keeps facing its target during the cooldown.
//
// Its area follows two rules, both kept on purpose: the star scaling gives base x (1 + 0.35 n)
// (what a carriage record built outside a run shows), while in a run the relic re-read on
// entering and on every relic change gives (base + the shrapnel increase) x (1 + 0.35 m), m
// being the star table's multiplier, and that stands from then on.
#pragma once

#include <cstdint>

#include "Engine/Core/Object.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class AnimatedSprite2D;
}
class Relic;

class Grenade : public DefensiveCarriage {
public:
    static constexpr const char* ProjectilePath = "GameObjects/Projectiles/Types/GrenadeProjectile";
    static constexpr double AttackSpeedScaling = 0.35;
    static constexpr double DamageScaling = 1.45;
    static constexpr double AreaOfEffectScaling = 0.35;
    static constexpr double MuzzleFlashSeconds = 1.0;
    static constexpr double LowEffectsOpacity = 0.15;
    static constexpr std::int64_t OpacityCapFromStar = 5;

    Grenade();

    std::int64_t StarLevel = 1;
    double OpacityCap = 1.0;
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // The area against the catalogue's, on both axes; (0, 0) for a row without an area.
    Engine::Vector2 GetExplosionScale() const;
    // One grenade at the target; nothing (and no cooldown) when no grenade can be had.
    void Fire(Creature* target, double delta);
    void OnGrenadeHit(Creature* creature);
    // The blast at the point; with shrapnel its survivors bleed and burn.
    void OnGrenadeImpact(Engine::Vector2 point);
    // The shrapnel relic held, or none.
    Relic* HeldShrapnel() const { return _ShrapnelRelic.Get(); }

protected:
    void EnterTree() override;
    void Process(double delta) override;
    // The relic handler: the held shrapnel and the area it gives.
    void OnRelicsChanged() override;

private:
    Engine::AnimatedSprite2D* _MuzzleFlash = nullptr;
    double _FlashTime = 0.0;
    Engine::WeakRef<Relic> _ShrapnelRelic;
};
