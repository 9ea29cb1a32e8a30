// The electric-coil carriage ("electric_coil", made only by merging charged discs with static
// discharge): keeps permanently charged discs circling it, laid out as the disc carriage's, that
// cut creatures and zap every creature coming near a disc (once each time it comes near): a
// lightning strike of two lines, half again the carriage's damage, and a stun unless the
// creature is stunned already. It never starts the shared attack cooldown and has no attack
// sound. The discs are made once, at the end of the frame in which it enters a running game.
#pragma once

#include <cstdint>

#include "Engine/Core/Signal.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class DiscProjectile;

class ElectricCoil : public DefensiveCarriage {
public:
    static constexpr double BaseStunTime = 1.5;
    static constexpr double BonusStunTimePerLevel = 0.75;
    static constexpr double MaxStunTime = 4.0;
    static constexpr double RangeCap = 625.0;
    static constexpr double LowEffectsOpacity = 0.08;

    ElectricCoil();

    double StunTime = BaseStunTime;
    bool _DiscsCreated = false;
    double _DiscWidth = 48.0;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void CreateDiscs();
    void OnZap(Creature* creature, DiscProjectile* disc);
    void OnConfigUpdated();

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    double _Opacity() const;

    std::int64_t _StarLevel = 1;
    Engine::Connection _ConfigConnection;
};
