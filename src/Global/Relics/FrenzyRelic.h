// The frenzy relic ("frenzy", unique, asks for a carriage kind): the strongest carriage of the
// chosen kind on the train is frenzied; each of its kills adds 3 % damage (up to 5 stacks, 15 %)
// and restarts a 5 s timer of game time, at whose end the stacks lapse. The frenzy follows a
// stronger carriage of the kind when one joins (starting again at 0 stacks) and moves on when
// its carriage leaves. Stacks are not saved: a loaded run starts at 0.
#pragma once

#include <cstdint>

#include "Engine/Core/Signal.h"
#include "Global/Relics/Relic.h"

class DefensiveCarriage;

class FrenzyRelic : public Relic {
public:
    static constexpr const char* Key = "frenzy";
    static constexpr double BaseDamageAndAttackSpeedPercent = 0.02;
    static constexpr double BonusPerRelicCount = 0.01;
    static constexpr std::int64_t MaxStacks = 5;
    static constexpr double FrenzyTimerDurationSeconds = 5.0;

    FrenzyRelic();

    Engine::WeakRef<TrainCarriage> FrenziedCarriage;
    std::int64_t Stacks = 0;
    std::int64_t LastStacks = 0;
    double FrenzyTimer = 0.0;

    // 0.02 + 0.01 x n.
    static double GetAttackSpeedAndDamageBonusPerStack(std::int64_t count) {
        return BaseDamageAndAttackSpeedPercent + BonusPerRelicCount * static_cast<double>(EffectiveCount(count));
    }
    double BonusOf(std::int64_t stacks) const { return GetAttackSpeedAndDamageBonusPerStack(Count) * static_cast<double>(stacks); }

    // The choice of the frenzied carriage after a change of the train.
    void UpdateFrenzy(TrainCarriage* carriage = nullptr, bool removed = false);
    void OnFrenziedKill();

    std::vector<CarriageFilter> GetPromptForCarriageFilters() const override;
    void OnAcquired() override;
    void OnLost() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;

private:
    void _Listen();
    void _Apply();
    void _TakeOff(DefensiveCarriage* weapon);
    Engine::Connection _KillConnection;
    Engine::WeakRef<DefensiveCarriage> _KillWeapon;
    bool _Listening = false;
};
