// The beam carriage ("beam"): fires a wide beam for a few seconds that turns slowly after its
// target and hurts every creature inside it every 0.33 s, then rests for its cooldown while the
// beam closes. With the spinning-beams relic it gives the long beam up for good: one spinning
// beam (two with the second copy) turns around the carriage without pause, a fifth harder, and
// also strikes every creature as it enters. The beams are children of its layout; they report
// who is inside, the carriage deals the damage. When the objective falls the long beam closes
// during the game-over pause.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class BeamProjectile;

class Beam : public DefensiveCarriage {
public:
    static constexpr double BaseBeamWidth = 66.0;
    static constexpr double BaseBeamDuration = 2.0;
    static constexpr double DurationIncreasePerStarLevel = 0.8;
    static constexpr double AttackSpeedScaling = 0.5;
    static constexpr double DamageScaling = 0.9;
    static constexpr double AreaScaling = 1.4;
    static constexpr double DamageTickTimeSeconds = 0.33;
    static constexpr double BaseRotationSpeed = 0.1;
    static constexpr double RotationSpeedPerStarLevel = 0.1;
    // The spinning beams turn at 1.5 rad/s plus the attack rate, at most 2.5 rad/s.
    static constexpr double BaseSpinSpeed = 1.5;
    static constexpr double MaxSpinSpeed = 2.5;
    static constexpr double LowEffectsOpacity = 0.15;

    Beam();

    bool IsFiring = false;
    double Duration = BaseBeamDuration;
    // Seconds fired so far in this firing.
    double Elapsed = 0.0;
    // 0 before the first firing, so that firing ticks in its first frame.
    double _TickCountdown = 0.0;
    CreatureRef LastTarget;
    Engine::Vector2 LastTargetPos{};
    // Set while the carriage follows LastTargetPos: from a firing's start until its beam closed.
    bool FocusLookAtLastTargetPos = false;
    double RotationSpeed = BaseRotationSpeed;
    double BeamWidth = BaseBeamWidth;
    // Copies of the spinning-beams relic held (0: the long beam).
    std::int64_t _SpinningBeams = 0;
    double _MaxOpacity = 1.0;

    BeamProjectile* BeamProj() const { return _BeamProj; }
    BeamProjectile* SpinningBeam1() const { return _SpinningBeam1; }
    BeamProjectile* SpinningBeam2() const { return _SpinningBeam2; }
    bool SpinningMode() const { return _SpinningBeams > 0; }
    // (BeamWidth / 66) x max(m, 1): how much every beam is scaled.
    double BeamScale() const;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void StartFiring();
    void StopFiring();
    // The long beam's tick: every live, ready creature inside with its own critical roll.
    void DealTickDamage();
    // The spinning beams' tick: one damage for both beams.
    void DealTickDamageSpinningBeams();
    void OnConfigUpdated();
    void _OnBeamEnded();
    void _OnSpinningBeamHit(Creature* creature);
    void _OnObjectiveKilled();
    void _OnRelicsChanged();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;
    void OnRelicsChanged() override;

private:
    void _FindNodes();
    void _SetUp();
    void _SetDamage();
    // Walks the copy of the beam's list from its end: the live take the damage, the killed and
    // the dead leave the list.
    void _TickSpinningBeam(BeamProjectile* beam, const std::vector<CreatureRef>& copy, double damage);

    std::int64_t _StarLevel = 1;
    BeamProjectile* _BeamProj = nullptr;
    BeamProjectile* _SpinningBeam1 = nullptr;
    BeamProjectile* _SpinningBeam2 = nullptr;
    std::vector<Engine::Connection> _OwnConnections;
    std::vector<CreatureRef> _TickScratch;
};
