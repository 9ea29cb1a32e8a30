// The sniper ("sniper"): a tracer that follows its target, slow but with a high critical chance
// that grows with the star level. Snipers share out their targets: each announces the creature
// it picks, and a sniper that came later leaves the earlier ones' picks alone (bosses aside)
// while it has anything else in range. Quiet on long trains.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class Sniper : public DefensiveCarriage {
public:
    static constexpr const char* SniperNodeGroup = "Sniperz";
    static constexpr double SniperBonusAttackSpeedMultiplier = 1.8;
    static constexpr double DamageMultiplier = 2.25;
    static constexpr double BonusCritPerStarLevel = 0.15;
    static constexpr int QuietTrainParts = 10;

    Sniper();

    // Creatures other snipers announced, each once (dropped only once gone).
    std::vector<CreatureRef> _Exclusions;
    Engine::Vector2 MuzzlePoint{};
    // A target picked through AcquireTarget.
    Engine::Signal<Creature*> AcquiredTarget;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One tracer at the target; nothing (and no cooldown) when none can be had.
    void Fire(Creature* target);
    void OnOtherSniperAcquiredTarget(Creature* creature);

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    std::vector<Engine::Connection> _SniperConnections;
};
