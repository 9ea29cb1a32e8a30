// The chain-lightning carriage ("chainlit"): strikes a creature with lightning that jumps on to
// further creatures nearby, stunning each; the first takes the whole attack and the damage falls
// evenly to half at the last. With the static-discharge relic it stops bouncing and instead
// pulses every 0.33 s, striking each creature in its range once per cooldown, harder. When more
// than 10 creatures were struck in the last second most strikes are drawn faint, so a crowded
// field stays readable. The top of the carriage turns all the time.
#pragma once

#include <cstdint>
#include <vector>

#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class GameTimer;
class MultiTargetCooldownTimer;

class Chainlit : public DefensiveCarriage {
public:
    static constexpr const char* ProjectilePath = "GameObjects/Projectiles/Types/ChainlitProjectile";
    static constexpr double BaseStunTime = 2.0;
    static constexpr double BonusStunTimePerLevel = 1.5;
    static constexpr std::int64_t BaseBounces = 5;
    static constexpr std::int64_t AdditionalBouncesPerStarLevel = 3;
    static constexpr double BaseBounceRange = 200.0;
    static constexpr double BaseBounceRangeScaling = 0.3;
    static constexpr double DamageScaling = 1.4;
    static constexpr double AttackSpeedScaling = 0.5;
    static constexpr double StaticDischargeAttackSpeedScaling = 0.05;
    static constexpr double StaticDischargeCooldownSeconds = 0.33;
    static constexpr int DischargesPerSecondLimitVisibilityThreshold = 10;
    static constexpr double LastTargetDamageFactor = 0.5;
    static constexpr double FaintStrikeAlpha = 0.12;
    static constexpr double FaintStrikeShare = 0.9;
    // The window in which strikes are counted for the faint drawing.
    static constexpr double DischargeWindowSeconds = 1.0;

    Chainlit();

    // Turn rate of the carriage top, radians a second.
    double RotationSpeed = 3.14159265358979323846;
    double StunTime = BaseStunTime;
    std::int64_t Bounces = BaseBounces;
    double BounceRange = BaseBounceRange;
    double AttackRadius = 0.0;
    double _PulseTimer = 0.0;
    // Strikes counted in the present window and in the one before.
    int _DischargesInASecond = 0;
    int _DischargesLastSecond = 0;

    bool StaticShockMode() const { return _StaticShockMode; }
    void SetStaticShockMode(bool on);
    // Present only in static mode: each creature (by Id) struck at most once per cooldown.
    MultiTargetCooldownTimer* InstantStrikeCooldowns() const { return _InstantStrikeCooldowns; }
    GameTimer* DischargeGameTimer() const;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // A strike under the carriage; an alpha override of 0 or more replaces the effect opacity,
    // and one below 0.12 draws the strike faint.
    void Fire(Creature* target, bool trigger_attack_timer = true, double alpha_override = -1.0);
    void ProcessStaticDischarge(double delta);
    void _OnChainLightningHit(const std::vector<CreatureRef>& targets);
    void _OnRelicsUpdated();
    void _UpdateDamage();
    void _UpdateDischargeTimerState();
    void _OnDischargeTimeout();

protected:
    void Process(double delta) override;
    void OnRelicsChanged() override { _OnRelicsUpdated(); }

private:
    void _ScheduleDischargeTimerUpdate();

    bool _StaticShockMode = false;
    std::int64_t _StarLevel = 1;
    MultiTargetCooldownTimer* _InstantStrikeCooldowns = nullptr;
    Engine::WeakRef<Engine::Node2D> _Top; // the turning "Sprite", found once
};
