// The gravity carriage ("gravity"): throws a gravity ball that stops a little behind its target,
// opens into a field, pulls every creature it catches to its centre and slows it. It deals no
// damage. Under Smart and LargestClump targeting each ball goes to a creature it has not thrown
// at yet; when every creature in reach has had one, the latest is taken again.
#pragma once

#include <cstdint>
#include <vector>

#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class Gravity : public DefensiveCarriage {
public:
    static constexpr const char* BallPath = "GameObjects/Projectiles/Types/GravityBall";
    static constexpr double BasePullStrength = 350.0;
    static constexpr double PullStrengthScaling = 1.25;
    static constexpr double AttackSpeedScaling = 0.3;
    static constexpr double AreaOfEffectScaling = 0.25;
    static constexpr double BaseEaseOut = -4.0;
    static constexpr double EaseOutScaling = 0.4;
    static constexpr double TooCloseToObjective = 225.0;
    static constexpr std::int64_t OpacityCapFromStar = 5;
    static constexpr double LowEffectsBallOpacity = 0.05;

    Gravity();

    std::vector<CreatureRef> Exclusions;
    Engine::Vector2 _TargetScale{1.0f, 1.0f};
    double _PullStrength = BasePullStrength;
    double _EaseOut = BaseEaseOut;
    double _MaxOpacity = 1.0;
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void Fire(Creature* target, double delta);
    // The exclusions without creatures that are gone or dead.
    std::vector<CreatureRef>& _TrimExclusions();
    void _OnTargetingTypeChanged() { Exclusions.clear(); }
    // Where a ball at the creature is sent this frame.
    Engine::Vector2 AimFor(const Creature* target, double delta) const;

protected:
    void EnterTree() override;
    void Process(double delta) override;
};
