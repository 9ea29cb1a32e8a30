// The miners' clock: a repeating game-time timer (5 s) that starts with the match and emits
// `MineTimeout` at each firing while the run has any miners (`TotalMiners` of the run
// variables); the match pays the miners' gold on it. `GoldGenerated` feeds the miners'
// gold-per-minute meter, which the side bar's miners tooltip shows.
#pragma once

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

class GameTimer;

class MineManager : public Engine::Node {
public:
    static constexpr double MineIntervalSeconds = 5.0;

    MineManager();

    // The miners' gold of one pay-out (counted only while there are miners).
    void GoldGenerated(const LargeNumber& amount);
    LargeNumber GoldPerMinute() const { return _Meter.GetGoldPerMinute(); }
    GameTimer* GetTimer() const { return _Timer; }

    Engine::Signal<> MineTimeout;

protected:
    void Process(double delta) override;

private:
    void OnTimeout();

    GameTimer* _Timer = nullptr;
    GoldTracker _Meter;
};
