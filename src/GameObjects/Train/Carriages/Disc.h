// The disc carriage ("disc"): keeps discs circling it that cut every creature they pass; it never
// starts the shared attack cooldown and has no attack sound, its rhythm is how often its discs
// pass through creatures. Count 2 x star - 1 (at most 33), the orbit as wide as its range and
// as fast as its attack rate when the discs are made. With the charged-discs relic a disc
// charges up by cutting and, fully charged, throws a lightning strike at the strongest creature
// within 250 of it (waiting until one is there), stunning it, and cuts harder for a while.
// The discs are made at the end of the frame in which the carriage enters a running game.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class DiscProjectile;

class Disc : public DefensiveCarriage {
public:
    static constexpr const char* DiscLayoutPath = "GameObjects/Projectiles/Types/DiscProjectile";
    static constexpr double BaseDiscWidth = 48.0;
    static constexpr double AttackSpeedScaling = 0.3;
    static constexpr double DamageScaling = 0.33;
    static constexpr double MaxRangeScaling = 0.15;
    static constexpr double AreaOfEffectScaling = 0.25;
    static constexpr std::int64_t BaseDiscCount = 1;
    static constexpr std::int64_t DiscsPerStarLevel = 2;
    static constexpr std::int64_t MaxDiscs = 33;
    // Extra spin of a disc per star above 1, radians a second (30 degrees).
    static constexpr double RotationSpeedPerStarLevel = 3.14159265358979323846 / 6.0;
    static constexpr double RangeCap = 600.0;
    static constexpr double MaxDiscWidth = 250.0;
    static constexpr double LowEffectsOpacity = 0.1;

    Disc();

    // Fully charged discs still waiting for a creature to strike.
    std::vector<Engine::WeakRef<DiscProjectile>> PendingDischarge;
    double _DiscWidth = BaseDiscWidth;
    bool _ChargeMode = false;

    // min(2 x star - 1, 33).
    static std::int64_t DiscCount(std::int64_t star_level);
    // min(48 x (1 + 0.25 m), 250).
    static double DiscWidthFor(std::int64_t star_level);
    // The unit's discs from the disc layout, evenly spaced on an orbit as wide as the unit's
    // range, turning at its attack rate as it stands now; children of the unit.
    static std::vector<DiscProjectile*> MakeDiscs(DefensiveCarriage& unit, std::int64_t star_level);
    // The discs among the unit's children.
    static std::vector<DiscProjectile*> DiscsOf(const Engine::Node& unit);

    std::vector<DiscProjectile*> Discs() const { return DiscsOf(*this); }
    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void CreateDiscs();
    void OnDiscHit(Creature* creature, DiscProjectile* disc);
    void OnChargedStrikeReady(DiscProjectile* disc);
    // True when the disc leaves the waiting list: it struck, or its charge lapsed.
    bool TryDischarge(DiscProjectile* disc);
    void OnConfigUpdated();
    void _OnRelicsUpdated();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;
    void OnRelicsChanged() override { _OnRelicsUpdated(); }

private:
    double _Opacity() const;

    std::int64_t _StarLevel = 1;
    Engine::Connection _ConfigConnection;
};
