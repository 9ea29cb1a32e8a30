// The phoenix-feather relic ("phoenix_feather", unique): once per run, when a blow would destroy
// the objective, it is healed to full, turns immune for 15 s and releases a nova that throws
// every creature within 1000 units outward; the farther a creature stands, the weaker the push
// and the more damage (up to twice the maximum health of a weak creature on the map). It asks
// after divine intervention (default death handler priority 0) and unregisters itself once
// spent; a loaded spent relic registers a handler that always answers false.
//
// Own save field, after the base record of Relic: _Enabled uint8.
#pragma once

#include "Engine/Core/Math.h"
#include "Global/Relics/Relic.h"

class PhoenixFeatherRelic : public Relic {
public:
    static constexpr const char* Key = "phoenix_feather";
    static constexpr double NovaMaxRange = 1000.0;
    static constexpr double NovaMaxRangeSquared = NovaMaxRange * NovaMaxRange;
    static constexpr double NovaMaxStrength = 2550.0;
    static constexpr const char* NovaSound = "Resources/SoundEffects/Relics/NovaExplosion.wav";
    static constexpr const char* DamageSource = "<relic:phoenix_feather>";
    static constexpr double ImmuneTime = 15.0;

    PhoenixFeatherRelic();
    ~PhoenixFeatherRelic() override;

    bool _Enabled = false;

    // The death handler: true when it saved the objective.
    bool OnObjectiveDeath();
    // The nova around the objective: the sound, a push and damage for every creature within
    // range (walked over a snapshot), then the ring. Nothing without a match.
    static void ActivateNova();
    int HandlerToken() const { return _Token; }

    void OnAcquired() override;
    void OnLost() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void EnterTree() override;

private:
    void _Register();
    void _Unregister();
    int _Token = 0;
};
