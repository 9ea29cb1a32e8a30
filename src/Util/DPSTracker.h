// Per-second rate meter: a weapon carriage's damage per second, a relic's, and the damage
// numbers' count of floating texts per second. A plain object its owner keeps and feeds with
// the frame's game time. Not saved.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

// The rate covers the last 5 s of game time in quarter-second buckets: the amounts recorded in
// the current quarter and the 19 before it, divided by the time those quarters cover (less than
// 5 s early in the tracker's life, but never less than 1 s). Negative and non-finite amounts are
// refused with a logged error.
class DPSTracker {
public:
    static constexpr double BucketSeconds = 0.25;
    static constexpr int BucketCount = 20;
    static constexpr double MinimumCoveredSeconds = 1.0;

    // Inline: every hit of every weapon adds to its meter.
    void AddDamage(double amount) {
        if (!(amount >= 0.0) || !std::isfinite(amount)) {
            _RejectDamage(amount);
            return;
        }
        _Buckets[static_cast<std::size_t>(_Bucket % BucketCount)] += amount;
    }
    // Advances the tracker's clock by the frame's game time; old quarters leave the window.
    void UpdateGameTime(double seconds);
    double GetDamagePerSecond() const;
    // The rate with that many decimals (0 to 9), all shown, in the number format of the locale.
    std::string GetDamagePerSecondFormatted(int decimals) const;

private:
    static void _RejectDamage(double amount);
    std::array<double, BucketCount> _Buckets{};
    double _Time = 0.0;
    std::int64_t _Bucket = 0; // index of the current quarter since the start
};
