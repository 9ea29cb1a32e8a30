// Gold-per-minute meter over one-second buckets with a running total.
#include "Util/GoldTracker.h"

#include <algorithm>
#include <cmath>

#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("GoldTracker");
    return log;
}
} // namespace

GoldTracker::GoldTracker() = default;

void GoldTracker::AddGold(std::int64_t amount) {
    if (amount < 0) {
        Logger().Error("AddGold: negative amount {} ignored", amount);
        return;
    }
    // The clock's second modulo 60 picks the bucket: second 125 uses bucket 5. The same amount
    // goes into the total, which has to stay equal to the sum of the buckets.
    _Buckets[static_cast<std::size_t>(_Second % WindowSeconds)].mutable_add_int(amount);
    _Total.mutable_add_int(amount);
}

void GoldTracker::AddGoldLargeNumber(const LargeNumber& amount) {
    if (amount.is_negative()) {
        Logger().Error("AddGoldLargeNumber: negative amount {} ignored", amount.to_string());
        return;
    }
    _Buckets[static_cast<std::size_t>(_Second % WindowSeconds)].mutable_add(amount);
    _Total.mutable_add(amount);
}

void GoldTracker::UpdateGameTime(double seconds) {
    // The negated comparison also turns away NaN.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    _Time += seconds;
    const auto second = static_cast<std::int64_t>(std::floor(_Time));
    // Each new second takes over the bucket of the second that has just left the window.
    const std::int64_t first = std::max(_Second + 1, second - WindowSeconds + 1);
    // However long the step, at most 60 buckets are visited: from second 10 to second 200 the loop
    // runs from 141 to 200. A step within the same second clears nothing.
    for (std::int64_t s = first; s <= second; ++s) {
        LargeNumber& bucket = _Buckets[static_cast<std::size_t>(s % WindowSeconds)];
        if (!bucket.is_zero()) {
            _Total.mutable_subtract(bucket);
            bucket.mutable_set_zero();
        }
    }
    _Second = second;
}

LargeNumber GoldTracker::GetGoldPerMinute() const {
    if (_Total.is_zero()) return LargeNumber();
    const double windowStart = std::max<double>(0.0, double(_Second - WindowSeconds + 1));
    // At time 125.5 the window starts at second 66 and covers 59.5 s; at time 3 the 3 s are raised
    // to 10.
    const double covered = std::max(_Time - windowStart, MinimumCoveredSeconds);
    // Multiplying first leaves one truncation at the end: 7 gold over 10 s is 420 / 10 = 42.
    return _Total.multiply_int(60).divide_float(covered);
}
