// The saw carriage ("saw"): throws saw blades at its target that grind the creatures in their
// way; with the sharpened-blades relic every cut also makes the creature bleed. Higher star
// levels throw bigger blades, drawn fainter from star 6 on. The relic's own blades, thrown from
// the objective, take this carriage's look and send their cuts to HandleRustyBladesSawHit.
#pragma once

#include <cstdint>

#include "GameObjects/Train/DefensiveCarriage.h"

class RustyBladesRelic;

class Saw : public DefensiveCarriage {
public:
    static constexpr const char* BladePath = "GameObjects/Projectiles/Types/SawProjectile";
    static constexpr double AttackSpeedScaling = 0.2;
    static constexpr double DamageScaling = 0.85;
    static constexpr double AreaOfEffectScaling = 0.5;
    static constexpr double BaseAreaOfEffect = 25.0;
    static constexpr std::int64_t OpacityCapFromStar = 6;
    static constexpr double LowEffectsBladeOpacity = 0.015;

    Saw();

    std::int64_t StarLevel = 1;
    Engine::Vector2 ProjectileScale{1.0f, 1.0f};
    // Bleed stacks each cut of this carriage's own blades applies (0: none).
    std::int64_t _NumberOfBleedsToApply = 0;
    // Where blades leave, in the unit's frame.
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void Fire(Creature* target, double delta);
    double GetSawProjectileOpacity() const;
    // A cut of this carriage's blade: the plain hit, then the relic's bleed (alive or not).
    void HandleSawHit(Creature* creature);
    // A cut of the relic's blade: the plain hit, then its bleed on a creature that lived.
    void HandleRustyBladesSawHit(Creature* creature, const RustyBladesRelic& relic);

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void OnRelicsChanged() override;
};
