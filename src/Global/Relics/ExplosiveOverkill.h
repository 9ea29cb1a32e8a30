// The explosive-overkill relic ("explosive_overkill", unique): a weapon's kill with damage to
// spare explodes around the victim for 125 % of the overkill, within half of 125 units; every
// creature the blast kills with overkill of its own explodes in turn, after the whole ring, in
// the order the ring killed them (depth first). The blasts strike through the killing weapon's
// own hit path, so its increases and splash apply. The chain runs on a work list, not on the
// stack: a dense wave may chain through thousands of creatures.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Global/Relics/Relic.h"
#include "Util/DPSTracker.h"

class DefensiveCarriage;

class ExplosiveOverkill : public Relic {
public:
    static constexpr const char* Key = "explosive_overkill";
    static constexpr double BaseDamageRate = 1.25;
    static constexpr double AdditionalDamageRatePerLevel = 1.25;
    static constexpr double BaseAreaOfEffectRadius = 125.0;
    static constexpr double AdditionalAreaOfEffectRadiusPerLevel = 75.0;

    ExplosiveOverkill();

    double DamageRate = BaseDamageRate;
    // Half the explosion's diameter.
    double Radius = BaseAreaOfEffectRadius / 2.0;
    DPSTracker DPS;
    bool Enabled = true;

    static double GetDamageRate(std::int64_t count) { return ScaledValue(BaseDamageRate, AdditionalDamageRatePerLevel, count); }
    // The diameter.
    static double GetAreaOfEffectRadius(std::int64_t count) {
        return ScaledValue(BaseAreaOfEffectRadius, AdditionalAreaOfEffectRadiusPerLevel, count);
    }

    // A kill by the weapon: the explosion and its chain, unless one is already running.
    void OnCreatureKilled(Creature* creature, DefensiveCarriage* weapon);
    // The explosion at the point and every explosion it chains into; the damage dealt.
    double Explode(DefensiveCarriage& weapon, Engine::Vector2 at, double damage, std::vector<CreatureRef>& exclude);
    // Connects a carriage's weapon (damage above 0) to the explosions, once.
    void Hook(TrainCarriage* carriage);

    void OnAcquired() override;
    void OnCountIncreased() override { _Compute(); }
    void OnCountDecreased() override { _Compute(); }
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;

private:
    void _Compute();
    void _Listen();
    std::vector<Engine::WeakRef<DefensiveCarriage>> _Hooked;
    bool _Listening = false;
};
