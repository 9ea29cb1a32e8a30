// The divine-intervention relic ("divine_intervention", up to 4 stacks): when a blow would
// destroy the objective, the objective keeps 1 health point and turns immune for a while; the
// relic then cools down (60, 45, 30, 15 minutes of game time for 1 to 4 stacks) before it can
// save the objective again. A further stack taken during the cooldown ends it at once. It asks
// before the phoenix feather (death handler priority 1).
//
// Own save fields, after the base record of Relic (little-endian):
//   _Enabled       uint8
//   CooldownTimer  float32 seconds (finite; clamped to 0 .. the cooldown of the count)
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class DivineInterventionRelic : public Relic {
public:
    static constexpr const char* Key = "divine_intervention";
    static constexpr int DeathHandlerPriority = 1;
    static constexpr double CooldownSeconds = 3600.0;
    static constexpr double CooldownReductionSecondsPerCount = 900.0;
    static constexpr double MinimumCooldownSeconds = 900.0;
    static constexpr double ImmuneTimeSeconds = 10.0;
    static constexpr double AdditionalImmuneTimeSecondsPerCount = 5.0;

    DivineInterventionRelic();
    ~DivineInterventionRelic() override;

    bool _Enabled = false;
    double CooldownTimer = 0.0;

    // max(3600 - 900 x (n - 1), 900) seconds.
    static double GetCooldown(std::int64_t count);
    // 10 + 5 x (n - 1) seconds.
    static double GetImmuneTime(std::int64_t count);
    // The death handler: true when it saved the objective.
    bool OnObjectiveDeath();
    // The token of the registered death handler (0 while none is).
    int HandlerToken() const { return _Token; }

    void OnAcquired() override;
    void OnLost() override;
    void OnCountIncreased() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    void _Register();
    void _Unregister();
    void _SetReady();
    int _Token = 0;
};
