// The slime carriage ("slime"): lobs a slime ball that splashes an area where it lands and leaves
// a slowing pit. Slime carriages spread their targets: each one leaves out the creatures it has
// already lobbed at and, with sticky targeting on, the ones older slime carriages picked
// (a newer carriage hears the older ones, never the other way round); with nothing else in
// range it takes the nearest of those.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class Node2D;
}

class Slime : public DefensiveCarriage {
public:
    static constexpr const char* NodeGroup = "Slimez4lyfe";
    static constexpr double AttackSpeedScaling = 0.3;
    static constexpr double DamageScaling = 0.85;
    static constexpr double AreaOfEffectScaling = 0.3;
    static constexpr double MuzzleFlashSeconds = 0.02;
    static constexpr double PitOpacity = 0.25;
    static constexpr double LowEffectsPitOpacity = 0.02;
    static constexpr double MidStarPitOpacity = 0.04;
    static constexpr double HighStarPitOpacity = 0.01;

    Slime();

    // A new target picked through AcquireTarget.
    Engine::Signal<Creature*> AcquiredTarget;

    std::int64_t StarLevel = 1;
    std::vector<CreatureRef> ExcludedCreatures;
    // The opacity the pits grow to; set from the settings on entering the world.
    double PitTargetOpacity = 1.0;
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One ball at the target, then the cooldown; none when no ball could be had.
    void Fire(Creature* target, double delta);
    void OnOtherSlimeAcquiredTarget(Creature* creature);
    // The pit opacity from the settings and the star level.
    void OnConfigUpdated();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    bool _IsExcluded(const Creature* creature) const;

    Engine::Node2D* _MuzzleFlash = nullptr;
    double _FlashTime = 0.0;
    std::vector<Engine::Connection> _SlimeConnections;
};
