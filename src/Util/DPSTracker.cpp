// Per-second rate over quarter-second buckets. The sum is taken afresh on every read, so
// adding and removing reals never leaves a drift behind.
#include "Util/DPSTracker.h"

#include <algorithm>
#include <cmath>

#include "Global/Log.h"
#include "Util/FastNumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("DPSTracker");
    return log;
}
} // namespace

void DPSTracker::_RejectDamage(double amount) { Logger().Error("AddDamage: invalid amount {} ignored", amount); }

// Amounts recorded between two calls land in the quarter of the last call. The negated comparison
// also refuses NaN, which would otherwise stick in the clock for good.
void DPSTracker::UpdateGameTime(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    _Time += seconds;
    const auto bucket = static_cast<std::int64_t>(std::floor(_Time / BucketSeconds));
    // Quarters skipped by a long frame are emptied too, but no slot twice: a jump from quarter 3
    // to 100 clears 81 to 100, the whole ring once.
    const std::int64_t first = std::max(_Bucket + 1, bucket - BucketCount + 1);
    for (std::int64_t b = first; b <= bucket; ++b) _Buckets[static_cast<std::size_t>(b % BucketCount)] = 0.0;
    _Bucket = bucket;
}

double DPSTracker::GetDamagePerSecond() const {
    double sum = 0.0;
    for (double v : _Buckets) sum += v;
    if (sum == 0.0) return 0.0;
    // At 6.1 s the quarter is 24, so the window starts at quarter 5, 1.25 s, and the sum is
    // divided by 4.85.
    const double windowStart = std::max(0.0, double(_Bucket - BucketCount + 1) * BucketSeconds);
    return sum / std::max(_Time - windowStart, MinimumCoveredSeconds);
}

std::string DPSTracker::GetDamagePerSecondFormatted(int decimals) const {
    return FastNumberFormat::format_float_with_separators(GetDamagePerSecond(), std::clamp(decimals, 0, 9));
}
