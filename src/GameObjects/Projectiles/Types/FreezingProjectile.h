// The freezing shot: flies at 450 units a second (frame time) for exactly as long as it takes to
// reach its aim point and bursts there, or earlier on the first body it meets. The burst plays
// its ice effect, fading out over 0.5 s, and reports the point (Impact); the shot goes when the
// effect has played. It has no life countdown: it always ends through its burst. Not pooled.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class AnimatedSprite2D;
}

class FreezingProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/FreezingProjectile";
    static constexpr const char* ExplosionLayoutPath = "Resources/Sprites/Effects/FreezingExplosion";
    static constexpr const char* FireSound = "Resources/SoundEffects/Carriages/Freezing.wav";
    static constexpr const char* ExplosionSound = "Resources/SoundEffects/Carriages/IceExplosion.wav";
    static constexpr double InitialSpeed = 450.0;
    static constexpr float DefaultExplosionScale = 3.0f;
    static constexpr double FadeSeconds = 0.5;

    FreezingProjectile();

    // After the carriage added the shot to the match. An aim point of (0, 0) aims at the target.
    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {});
    // The burst: its effect, the sound, then the point reported.
    void CreateExplosion();

    // Added to the burst's scale; the freezing carriage sets it before firing.
    Engine::Vector2 AdditionalExplosionScale{};
    double TravelTimeLeft = 0.0;
    bool impacted = false;
    Engine::AnimatedSprite2D* explosion = nullptr;

protected:
    // Replaces the life countdown: the shot ends through its burst.
    void Process(double delta) override;

private:
    void _OnExplosionFinished();
};
