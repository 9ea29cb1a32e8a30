// The living-walls relic ("living_walls", up to 10 stacks): the objective grows a shield of one
// point every 2 s less 0.1 s per further stack, up to 10 % of its maximum health per stack.
#pragma once

#include <cstdint>

#include "GameObjects/InfinitePowerSource.h"
#include "Global/Relics/Relic.h"

class LivingWallsRelic : public Relic, public ObjectiveGuardRelic {
public:
    static constexpr const char* Key = "living_walls";
    static constexpr double BaseShieldAmount = 0.1;
    static constexpr double AdditionalShieldAmountPerLevel = 0.1;

    LivingWallsRelic();

    // The cached share of the objective's maximum health, 0.1 x n.
    double Amount = BaseShieldAmount;
    static double GetShieldAmount(std::int64_t count) { return ScaledValue(BaseShieldAmount, AdditionalShieldAmountPerLevel, count); }
    double ShieldAmount() const override { return Amount; }

    void OnAcquired() override { _Cache(); }
    void OnCountIncreased() override { _Cache(); }
    void OnCountDecreased() override { _Cache(); }
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

private:
    void _Cache() { Amount = GetShieldAmount(Count); }
};
