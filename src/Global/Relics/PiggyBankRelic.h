// The piggy-bank relic ("piggy_bank"): the money carriages of one chosen kind earn 7.5 % more
// per stack. The kind is picked when the relic is first taken (SelectedCarriage) and kept by
// further stacks; money carriages re-read Factor on every relic change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Global/Relics/Relic.h"

class PiggyBankRelic : public Relic {
public:
    static constexpr const char* Key = "piggy_bank";
    static constexpr double BaseFactor = 0.075;
    static constexpr double FactorPerLevel = 0.075;

    PiggyBankRelic();

    // Cached: 0.075 + 0.075 x (n - 1).
    double Factor = BaseFactor;

    // Factor of the held relic when its SelectedCarriage is the kind, else 0.
    static double GetMoneyBonusFactor(const std::string& carriage_key);

    void OnAcquired() override { _Recompute(); }
    void OnCountIncreased() override { _Recompute(); }
    void OnCountDecreased() override { _Recompute(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    // Available, on the train, and making money.
    std::vector<CarriageFilter> GetPromptForCarriageFilters() const override;

private:
    void _Recompute() { Factor = ScaledValue(BaseFactor, FactorPerLevel); }
};
