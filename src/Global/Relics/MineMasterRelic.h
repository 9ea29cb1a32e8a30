// The mine-master relic ("mine_master", stacks): every mine of the mine layer explodes once more
// per further stack and slows the creatures it leaves alive; and on a timer the objective lobs a
// ring of mines of its own (8 more per stack, every 30 s less 5 s per stack, at least 5 s), all
// on one circle of random radius around it, thrown for the strongest mine layer, whose blast
// they use. Taking it raises the strongest mine layer or hands out one. The volleys need a mine
// layer on the train and a creature on the field; at most 160 volley mines are out at once.
// Nothing of its own is saved: the values, the angles and the mine layer follow from Count and
// the train, and a loaded run fires its first volley at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Object.h"
#include "Global/Relics/Relic.h"

namespace Engine {
class Layout;
}
class Creature;
class Mine;
class MineLayer;

class MineMasterRelic : public Relic {
public:
    static constexpr const char* Key = "mine_master";
    static constexpr const char* MineLayerKey = "mine_layer";
    static constexpr std::int64_t BaseNumberOfMinesFired = 8;
    static constexpr std::int64_t AdditionalNumberOfMinesFiredPerLevel = 8;
    static constexpr double BaseCooldownSeconds = 30.0;
    static constexpr double MinusCooldownSecondsPerLevel = 5.0;
    static constexpr double MinimumCooldownSeconds = 5.0;
    static constexpr std::int64_t BaseAdditionalExplosions = 0;
    static constexpr std::int64_t NumberOfAdditionalExplosionsPerLevel = 1;
    static constexpr std::int64_t MaxNumberOfMines = 160;
    static constexpr double MinDistance = 75.0;
    static constexpr double MaxDistance = 750.0;
    // A volley's mines are drawn faint above this star level of the mine layer.
    static constexpr std::int64_t LowEffectsAboveStarLevel = 5;
    static constexpr double SlowAmount = 0.25;
    static constexpr double SlowTimeSeconds = 2.0;

    MineMasterRelic();

    // ---- values at a stack count (max(count, 1) stacks) ----
    // 8 + 8 x (n - 1).
    static std::int64_t GetNumberOfMinesLaid(std::int64_t count);
    // max(30 - 5 x (n - 1), 5) seconds between volleys.
    static double GetCooldown(std::int64_t count);
    // Explosions a mine makes beyond its first: n - 1.
    static std::int64_t GetNumberOfExplosions(std::int64_t count);
    // The held relic's extra explosions per mine; 0 without it (the mine layer reads it).
    static std::int64_t HeldNumberOfExplosions();
    static bool IsOwned() { return IsKeyOwned(Key); }

    // ---- state at the relic's count ----
    std::int64_t NumberOfMinesFired = BaseNumberOfMinesFired;
    std::int64_t NumberOfExplosions = BaseAdditionalExplosions;
    double LayMinesEverySeconds = BaseCooldownSeconds;
    // Counts down in game time; a volley is tried when it reaches 0.
    double MineTimer = 0.0;
    // The mine layout, once it has been loaded.
    std::shared_ptr<Engine::Layout> MineLayout;
    // The weapon of the strongest mine layer on the train, or none.
    Engine::WeakRef<MineLayer> StrongestMineLayer;
    // Mine i of a volley flies out at 2 pi i / n, plus the volley's offset.
    std::vector<double> PrecomputedAnglesToFireAt;
    // Volley mines not yet spent.
    std::int64_t NumberOfMinesActive = 0;

    // Takes the strongest mine layer of the train (highest star level, first in train order).
    void RefreshStrongestMineLayer();
    // One volley now, unless something it needs is missing (see the header comment).
    void FireVolley();
    // A volley mine went off on the creature.
    void OnVolleyMineExploded(const Mine* mine, Creature* creature);
    // A volley mine's time ran out.
    void OnVolleyMineExpired();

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
    void _LowerActiveCount();
    MineLayer* _KnownMineLayer();

    bool _ListeningToTrain = false;
    bool _LayoutRequested = false;
};
