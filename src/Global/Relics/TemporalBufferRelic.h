// The temporal-buffer relic ("temporal_buffer", up to 5 stacks): the objective's next hits are
// swallowed whole, one charge each (2 charges plus one per further stack); spent charges come
// back one at a time, every 300 s less 60 s per further stack. A hit the objective's immunity
// already stops uses none.
//
// Own save fields, after the base record of Relic (little-endian):
//   MaxStacks      uint16 (0 is damage)
//   Stacks         uint16 (cut to MaxStacks)
//   CooldownTimer  float32 seconds (finite; clamped to 0 .. the recharge time of the count)
#pragma once

#include <cstdint>

#include "GameObjects/InfinitePowerSource.h"
#include "Global/Relics/Relic.h"

class TemporalBufferRelic : public Relic, public ObjectiveGuardRelic {
public:
    static constexpr const char* Key = "temporal_buffer";
    static constexpr double BaseCooldown = 300.0;
    static constexpr double CooldownReductionPerLevel = 60.0;
    static constexpr std::int64_t BaseHitsPrevented = 2;
    static constexpr std::int64_t AdditionalStacksPerLevel = 1;

    TemporalBufferRelic();

    std::int64_t Stacks = BaseHitsPrevented;
    std::int64_t MaxStacks = BaseHitsPrevented;
    double CooldownTimer = 0.0;

    // 2 + (n - 1) charges.
    static std::int64_t GetMaxStacks(std::int64_t count);
    // 300 - 60 x (n - 1) seconds.
    static double GetCooldown(std::int64_t count);

    bool ConsumeOneStack() override;

    void OnCountIncreased() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;
};
