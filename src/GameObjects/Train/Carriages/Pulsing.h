// The pulsing carriage ("pulsing"): whenever creatures come within its radius it sends out a
// pulse that pulls every one of them (those already being knocked about aside) in toward the
// train, with a shockwave ring closing in on the carriage. With nobody near it waits and starts
// no cooldown. It deals no damage.
#pragma once

#include <cstdint>
#include <string>

#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Log.h"

namespace Engine {
class AnimationPlayer;
class ColorRect;
} // namespace Engine

class Pulsing : public DefensiveCarriage {
public:
    static constexpr double PulsingFactor = 3.5;
    static constexpr double StrengthPerLevel = 0.3;
    static constexpr double StrengthAreaShare = 0.93;
    static constexpr int ShockwaveBands = 4;
    // "pbaoe_shockwave_%d", the star level held to 1..4.
    static std::string AnimationFor(std::int64_t star_level);

    Pulsing();

    double Strength = 0.0;
    std::string AnimName = AnimationFor(1);

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // AreaOfEffect x 0.93 x (3.5 + 0.3 x (star - 1)), stored as Strength.
    double CalculateStrength();
    void PlayPulsingAnimation();

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    std::int64_t StarLevel() const;

    std::int64_t _StarLevel = 1;
    Engine::ColorRect* _Shockwave = nullptr;
    Engine::AnimationPlayer* _ShockwavePlayer = nullptr;
    // The weapon base's own logger name.
    Log _PulsingLog{"DefensiveCarriage"};
};
