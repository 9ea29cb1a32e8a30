// Gold-per-minute meter of an earner (the side bar, money carriages, the mine manager, relics):
// a plain object its owner keeps and feeds with the frame's game time. Not saved: a continued
// run starts its meters empty.
#pragma once

#include <array>
#include <cstdint>

#include "Util/LargeNumber.h"

// The rate covers the last 60 s of game time in one-second buckets: the gold recorded in the
// current second and the 59 before it, divided by the time those seconds cover (less than 60 s
// early in the tracker's life, but never less than 10 s, so the first coins of a run do not show
// as a huge rate), times 60, truncated. Negative amounts are refused with a logged error.
class GoldTracker {
public:
    static constexpr int WindowSeconds = 60;
    static constexpr double MinimumCoveredSeconds = 10.0;

    GoldTracker();

    void AddGold(std::int64_t amount);
    void AddGoldLargeNumber(const LargeNumber& amount);
    // Advances the tracker's clock by the frame's game time; old seconds leave the window.
    void UpdateGameTime(double seconds);
    LargeNumber GetGoldPerMinute() const;

private:
    std::array<LargeNumber, WindowSeconds> _Buckets; // gold per second, by second modulo the window
    LargeNumber _Total;                              // sum of the buckets
    double _Time = 0.0;
    std::int64_t _Second = 0;
};
