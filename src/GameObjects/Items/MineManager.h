// The miners' clock: a repeating game-time timer that starts with the match's world and, at each
// firing while the run has any miners (`TotalMiners` of the run variables), emits `MineTimeout`;
// the match pays the miners' gold on it. The period is 5 s, shortened by the mining-efficiency
// relic while the run holds it. `GoldGenerated` feeds the miners' gold-per-minute meter, which the
// side bar's miners tooltip shows.
#pragma once

#include <functional>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

class GameTimer;
class Relic;
class RelicManager;

class MineManager : public Engine::Node {
public:
    static constexpr double BaseMineTimeoutSeconds = 5.0;
    static constexpr double ShortestMineTimeoutSeconds = 0.1;
    static constexpr const char* MiningRelicKey = "mining_efficiency";

    MineManager();
    ~MineManager() override;

    double GetMineTimeoutSeconds() const { return _MineTimeoutSeconds; }
    // Stores the larger of the value and 0.1 s and gives that period to the timer.
    void SetMineTimeoutSeconds(double seconds);

    // The miners' gold of one pay-out (counted only while there are miners).
    void GoldGenerated(const LargeNumber& amount);
    LargeNumber GoldPerMinute() const { return _Meter.GetGoldPerMinute(); }
    GameTimer* GetTimer() const { return _Timer; }

    void _OnRelicAdded(Relic* relic);
    void _OnRelicRemoved(Relic* relic);

    Engine::Signal<> MineTimeout;

protected:
    void Ready() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    void OnTimeout();

    GameTimer* _Timer = nullptr;
    GoldTracker _Meter;
    double _MineTimeoutSeconds = BaseMineTimeoutSeconds;
    Engine::WeakRef<RelicManager> _Relics;
};
