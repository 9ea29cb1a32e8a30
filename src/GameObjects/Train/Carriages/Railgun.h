// The railgun ("railgun"): charges a rail along the line through its target and on past the
// edge of the screen, then fires: full damage and a stun on its target, 15% of that damage on
// every other creature in the rail. It keeps its target until that creature dies, also when it
// walks out of range. The cooldown starts when the rail lands.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class InGameSFXPlayer;
class RailgunBlast;

class Railgun : public DefensiveCarriage {
public:
    static constexpr double AttackSpeedScaling = 0.25;
    static constexpr double DamageScaling = 7.5;
    static constexpr double BaseBlastWidth = 30.0;
    static constexpr double WidthPerLevel = 25.0;
    static constexpr double BaseLightningWidth = 2.0;
    static constexpr double LightningWidthPerLevel = 0.5;
    static constexpr double MaxLightningWidth = 8.0;
    static constexpr double BaseStunDuration = 0.8;
    static constexpr double StunDurationPerLevel = 0.2;
    static constexpr double SplashShare = 0.15;
    static constexpr std::int64_t OpacityCapFromStar = 8;
    static constexpr const char* ChargingSoundPath = "Resources/SoundEffects/Carriages/RailgunCharging.wav";

    Railgun();

    std::int64_t _StarLevel = 1;
    double _StunDuration = BaseStunDuration;
    double _RailgunWidth = BaseBlastWidth;
    std::int64_t _RailgunLightningWidth = 2;
    CreatureRef _Target;
    double _MaxOpacity = 1.0;
    RailgunBlast* Blast = nullptr;
    InGameSFXPlayer* ChargingSFX = nullptr;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // The rail landed on these creatures (possibly none).
    void _OnRailgunBlasted(const std::vector<CreatureRef>& creatures);
    void OnConfigUpdated();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    void _StartBlast();

    Engine::Connection _ConfigConnection;
    Engine::Connection _BlastConnection;
    bool _BlastPending = false;
    Log _log{"Railgun"};
};
