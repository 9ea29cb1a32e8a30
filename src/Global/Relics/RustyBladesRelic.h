// The sharpened-blades relic ("sharpened_blades", held up to 5 times): saw blades bleed the
// creatures they cut, and on a timer the objective throws saw blades of its own, one at each of
// the strongest creatures, for the strongest saw carriage: its look, its hit damage and the
// relic's bleeds. Taking it hands out a star-1 saw. Without a saw on the train, or without the
// blade layout, nothing is thrown. Nothing of its own is saved: the values and the saw follow
// from Count and the train, and a loaded run throws its first volley at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Engine/Core/Object.h"
#include "Global/Relics/Relic.h"

namespace Engine {
class Layout;
}
class Creature;
class Saw;

class RustyBladesRelic : public Relic {
public:
    static constexpr const char* Key = "sharpened_blades";
    static constexpr const char* SawKey = "saw";
    static constexpr std::int64_t MaxStacks = 5;
    static constexpr std::int64_t BaseNumberOfBladesFired = 1;
    static constexpr std::int64_t AdditionalNumberOfBladesFiredPerRelic = 1;
    static constexpr std::int64_t BaseNumberOfBleedsApplied = 3;
    static constexpr std::int64_t AdditionalBleedsAppliedPerLevel = 3;
    static constexpr double BaseBladeCooldownSeconds = 2.0;
    static constexpr double MinusCooldownPerLevelSeconds = 1.0;
    static constexpr double MinimumCooldownSeconds = 0.5;

    RustyBladesRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // Copies held, 0 without the relic.
    static std::int64_t HeldCount();

    // ---- values at a stack count (max(count, 1) stacks) ----
    // Blades per volley: 1 + (n - 1).
    static std::int64_t GetNumberOfBladesFired(std::int64_t count) {
        return BaseNumberOfBladesFired + AdditionalNumberOfBladesFiredPerRelic * (EffectiveCount(count) - 1);
    }
    // Bleed stacks a cut applies: 3 + 3 x (n - 1).
    static std::int64_t GetNumberOfBleedsApplied(std::int64_t count) {
        return BaseNumberOfBleedsApplied + AdditionalBleedsAppliedPerLevel * (EffectiveCount(count) - 1);
    }
    // Seconds between volleys: max(2.0 - 1.0 x (n - 1), 0.5).
    static double GetBladeAttackSpeedSeconds(std::int64_t count) {
        return std::max(ScaledValue(BaseBladeCooldownSeconds, -MinusCooldownPerLevelSeconds, count), MinimumCooldownSeconds);
    }

    // ---- state at the relic's count ----
    std::int64_t NumberOfBladesFired = BaseNumberOfBladesFired;
    std::int64_t NumberOfBleedsApplied = BaseNumberOfBleedsApplied;
    // The volley period, seconds.
    double BladeAttackSpeed = BaseBladeCooldownSeconds;
    // Counts down in game time; a volley is tried when it reaches 0.
    double BladeTimer = 0.0;
    // The blade layout, once it has been loaded.
    std::shared_ptr<Engine::Layout> BladeLayout;
    // The weapon of the strongest saw carriage on the train, or none.
    Engine::WeakRef<Saw> StrongestSaw;

    // Takes the strongest saw of the train (highest star level, first in train order).
    void RefreshStrongestSaw();
    // One volley now, unless the layout or the saw is missing; it ends at the first blade
    // that finds no creature.
    void FireVolley();
    // A volley blade cut the creature.
    void OnBladeHit(Creature* creature);

    void OnAcquired() override;
    void OnCountIncreased() override { _Compute(); }
    void OnCountDecreased() override { _Compute(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    void _Compute();
    void _ListenToTrain();
    Saw* _KnownSaw();

    bool _ListeningToTrain = false;
    bool _LayoutRequested = false;
};
