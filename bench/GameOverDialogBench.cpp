// One update of the game-over dialog's big counts (the shown value at a fraction and its
// text): a 10^21 score counted exactly and a 10^300 score counted fast. Baseline in the same
// run: the text of a whole number the size of a kill count.
#include <benchmark/benchmark.h>

#include <string>

#include "UI/Dialog/GameOverDialog.h"
#include "Util/FastNumberFormat.h"
#include "Util/LargeNumber.h"

namespace {

void CountUpdate(benchmark::State& state, const char* digits, bool fast) {
    const LargeNumber target = LargeNumber::from_string(digits);
    double f = 0.0;
    for (auto _ : state) {
        // A fraction that changes every update, as the frames of a count do.
        f += 0.0137;
        if (f >= 1.0) f -= 1.0;
        std::string text = FastNumberFormat::format_large_number(GameOverDialog::BigCountValue(target, f, fast));
        benchmark::DoNotOptimize(text);
    }
}

void BM_GameOverCount_Score1e21Exact(benchmark::State& state) { CountUpdate(state, "1000000000000000000000", false); }
BENCHMARK(BM_GameOverCount_Score1e21Exact);

void BM_GameOverCount_Score1e300Fast(benchmark::State& state) {
    static const std::string digits = "1" + std::string(300, '0');
    CountUpdate(state, digits.c_str(), true);
}
BENCHMARK(BM_GameOverCount_Score1e300Fast);

void BM_GameOverCount_BaselineKillsText(benchmark::State& state) {
    std::int64_t shown = 0;
    for (auto _ : state) {
        shown = (shown + 7919) % 600000;
        std::string text = FastNumberFormat::format_int_with_separators(shown);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GameOverCount_BaselineKillsText);

} // namespace
