// The charged-discs relic ("charged_discs"): discs charge up by cutting creatures and, fully
// charged, throw a lightning strike at the strongest creature near them and cut harder for a
// while. Taking it raises the strongest disc carriage or hands out one; with static discharge
// it merges into the electric coil. The discs read its values.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class ChargedDiscsRelic : public Relic {
public:
    static constexpr const char* Key = "charged_discs";
    static constexpr const char* DiscKey = "disc";
    // Extra share of damage a fully charged disc cuts for.
    static constexpr double DamageIncrease = 0.5;
    // The strike's damage as a factor of the carriage's damage.
    static constexpr double LightningDamageStrikeFactor = 2.0;
    static constexpr double ChargeDurationSeconds = 30.0;
    static constexpr std::int64_t MaxNumberOfCharges = 15;
    // How far from the disc the strike looks for a creature.
    static constexpr double Radius = 250.0;
    static constexpr double StunTimeSeconds = 1.25;

    ChargedDiscsRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
