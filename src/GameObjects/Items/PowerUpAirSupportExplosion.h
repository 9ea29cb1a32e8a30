// One blast of the air-support power-up: an animation one layer above the creatures that deals
// its damage (raised by the run's carriage damage bonus and each creature's own increase) to
// every creature within its radius, with the damage source "air_support", plays its sound and
// frees itself when the animation ends.
#pragma once

#include <string>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Math.h"

class PowerUpAirSupportExplosion : public Engine::AnimatedSprite2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Items/PowerUpAirSupportExplosion";
    static constexpr const char* SheetPath = "Resources/Sprites/Objects/AirSupportExplosion.png";
    static constexpr const char* SoundPath = "Resources/SoundEffects/AirSupport.wav";
    static constexpr const char* DamageSource = "air_support";
    static constexpr double DefaultRadius = 150.0;
    static constexpr double DefaultDamage = 20.0;
    // The blast radius that the art covers at scale 1.
    static constexpr double ArtRadius = 48.0;

    PowerUpAirSupportExplosion();

    double Radius = DefaultRadius;
    double Damage = DefaultDamage;

    // Makes the explosion at the position with that damage and radius; adds it to the match
    // and deals its damage at once, each only with its flag. None when the layout gives none or,
    // with add_to_world, when no match runs.
    static PowerUpAirSupportExplosion* Create(Engine::Vector2 position, double damage, double radius = DefaultRadius,
                                              bool add_to_world = true, bool inflict_damage_now = true);
    // Draws the blast's picture ahead of its first use, as the match starts: a first call in a
    // crowded late game would otherwise load it on top of the field's own peak.
    static void PrepareArt();
    // Every creature within the radius takes the damage.
    void InflictDamage();
    void _OnAnimationFinished();

protected:
    void EnterTree() override;
};
