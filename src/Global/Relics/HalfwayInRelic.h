// The halfway-in relic ("halfway_in"): a discount on the next all-in that grows in a straight
// line from 0 to 50 % over 30 minutes of game time while the all-in is ready (its cooldown run
// out), holds at 50 %, and goes back to 0 at the end of the frame in which an all-in starts.
// The all-in price factor of the run variables subtracts GetCurrentDiscount.
//
// Own save fields, after the base record of Relic (little-endian):
//   CurrentPercent  float32 (finite; clamped to 0 .. 0.5)
//   ElapsedTime     float32 seconds (finite; clamped to 0 .. 1800)
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class HalfwayInRelic : public Relic {
public:
    static constexpr const char* Key = "halfway_in";
    static constexpr double StartPercent = 0.0;
    static constexpr double MinPercent = 0.01;
    static constexpr double MaxPercent = 0.5;
    static constexpr double BuildUpTimeSeconds = 1800.0;

    HalfwayInRelic();

    double CurrentPercent = StartPercent;
    double ElapsedTime = 0.0;

    // CurrentPercent of the held relic, else 0. Read by the all-in simulation's worker tasks
    // too: it changes only in the per-frame update, which stands still while the run is paused.
    static double GetCurrentDiscount();

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;

private:
    void _Connect();
    void _OnAllInStarted();
};
