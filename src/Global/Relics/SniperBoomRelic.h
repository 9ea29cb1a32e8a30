// The sniper-boom relic ("sniper_boom", stacks): a sniper's kill blasts every other creature
// within half of 125 units (25 % wider per further stack) for 75 % of the sniper's last attack
// damage (50 % more per further stack), through the sniper's own hit path. Kills by the blast
// set off no further blast. Taking it raises the strongest sniper or hands out one.
#pragma once

#include <cstdint>
#include <vector>

#include "Global/Relics/Relic.h"
#include "Util/DPSTracker.h"

class DefensiveCarriage;

class SniperBoomRelic : public Relic {
public:
    static constexpr const char* Key = "sniper_boom";
    static constexpr const char* SniperKey = "sniper";
    static constexpr double BaseAreaOfEffect = 125.0;
    static constexpr double AreaOfEffectScaling = 0.25;
    static constexpr double BasePercentDamagePerCount = 0.75;
    static constexpr double DamageScaling = 0.5;

    SniperBoomRelic();

    double DamagePercent = BasePercentDamagePerCount;
    // Half the blast's diameter.
    double AreaOfEffect = BaseAreaOfEffect / 2.0;
    DPSTracker DPS;
    double EffectOpacity = 1.0;
    bool Enabled = true;

    // 0.75 x (1 + 0.5 x (n - 1)).
    static double CalculateDamagePercent(std::int64_t count);
    // The diameter, 125 x (1 + 0.25 x (n - 1)).
    static double CalculateAreaOfEffectRadius(std::int64_t count);

    void OnCreatureKilled(Creature* creature, DefensiveCarriage* sniper);
    void Hook(TrainCarriage* carriage);

    void OnAcquired() override;
    void OnCountIncreased() override { _Compute(); }
    void OnCountDecreased() override { _Compute(); }
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;

private:
    void _Compute();
    void _Listen();
    void _RefreshOpacity();
    std::vector<Engine::WeakRef<DefensiveCarriage>> _Hooked;
    bool _Listening = false;
};
