// The slime ball: lobbed along its aim (450 units a second on the ground, starting 50 up at 400
// under a gravity of 800, so it lands about 1.11 s and 500 units out), it splashes on landing or
// on the first body it meets: the splash plays, a slime pit grows where it landed, and the point
// is reported (Impact). It goes when the splash has played; it has no life countdown. Counts
// frame time. Not pooled.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class AnimatedSprite2D;
}

class SlimePit;

class SlimeProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/SlimeProjectile";
    static constexpr const char* HitSound = "Resources/SoundEffects/Carriages/SlimeHit.wav";
    static constexpr double Speed = 450.0;
    static constexpr double c_Gravity = -800.0;
    static constexpr double BaseSlowPercent = 0.33;
    static constexpr double SlowScaling = 0.5;
    // The slime kind's own area of effect: a carriage with exactly this area leaves pits of the
    // pit's own size.
    static constexpr double c_BaseAreaOfEffect = 195.0;
    static constexpr double FadeSeconds = 0.5;

    SlimeProjectile();

    // After the carriage added the ball to the match: from the firing slime carriage, which is
    // read for its area of effect and its star level's multiplier. An aim point of (0, 0) aims at
    // the target.
    template <class SlimeCarriage>
    void Fire(const SlimeCarriage& slime, Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {}) {
        FireWith(slime.AreaOfEffect, slime.GetDefaultMultiplier(slime.StarLevel), start, target, predicted);
    }
    // The same from the two values Fire reads.
    void FireWith(double areaOfEffect, double starMultiplier, Engine::Vector2 start, Creature* target,
                  Engine::Vector2 predicted = {});
    // The splash (once).
    void HandleImpact();
    // The pit it leaves, added under the game scene; none when its layout is missing.
    SlimePit* CreateSlimePit();

    // 0.33 x (1 + 0.5 x the star multiplier).
    static double SlowPercentFor(double starMultiplier) { return BaseSlowPercent * (1.0 + SlowScaling * starMultiplier); }

    bool Impacted = false;
    double HeightOffset = 50.0;
    double HeightVelocity = 400.0;
    Engine::Vector2 BonusSlimePitScaling{};
    double SlowPercent = BaseSlowPercent;
    // Handed to the pit; the carriage sets them after firing.
    double TargetAlpha = 1.0;
    double MaxAlpha = 1.0;

    // The layout's parts.
    Engine::AnimatedSprite2D* Slime = nullptr;
    Engine::Node2D* Shadow = nullptr;
    Engine::AnimatedSprite2D* Explosion = nullptr;

    void _OnExplosionAnimationFinished();

protected:
    // Replaces the life countdown: the ball ends through its splash.
    void Process(double delta) override;
};
