// The shrapnel relic ("shrapnel"): the grenade's blast reaches farther (its base area grows by
// 100 + 50 x (stacks - 1)) and every creature it leaves alive bleeds 5 x stacks and burns
// `stacks` times. Taking it raises the strongest grenade carriage or hands out one. The grenade
// re-reads it on entering and on every relic change.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class ShrapnelRelic : public Relic {
public:
    static constexpr const char* Key = "shrapnel";
    static constexpr const char* GrenadeKey = "grenade";
    static constexpr std::int64_t BaseBurningStacks = 1;
    static constexpr std::int64_t BurningStacksPerCount = 1;
    static constexpr std::int64_t BaseBleedStacks = 5;
    static constexpr std::int64_t BleedStacksPerCount = 5;
    static constexpr double BaseAreaOfEffectIncrease = 100.0;
    static constexpr double AreaOfEffectIncreasePerCount = 50.0;

    ShrapnelRelic();

    // The values at the relic's count, kept up to date for the grenade.
    std::int64_t Bleeds = BaseBleedStacks;
    std::int64_t Burns = BaseBurningStacks;
    double AreaOfEffectIncrease = BaseAreaOfEffectIncrease;

    // At that stack count (max(count, 1)): 1 + (n - 1), 5 + 5 x (n - 1), 100 + 50 x (n - 1).
    static std::int64_t GetBurningStacks(std::int64_t count) {
        return BaseBurningStacks + BurningStacksPerCount * (EffectiveCount(count) - 1);
    }
    static std::int64_t GetBleedStacks(std::int64_t count) {
        return BaseBleedStacks + BleedStacksPerCount * (EffectiveCount(count) - 1);
    }
    static double GetAreaOfEffectIncrease(std::int64_t count) {
        return ScaledValue(BaseAreaOfEffectIncrease, AreaOfEffectIncreasePerCount, count);
    }
    static bool IsOwned() { return IsKeyOwned(Key); }

    void OnAcquired() override;
    void OnCountIncreased() override { _Compute(); }
    void OnCountDecreased() override { _Compute(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;

private:
    void _Compute();
};
