// Speed of the core utilities on their hot paths, each beside a plain baseline in the same run:
// in-place big-number addition, display formatting of big numbers, and the run's random draws.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Global/Rand.h"
#include "Util/FastNumberFormat.h"
#include "Util/LargeNumber.h"

namespace {

// Measures big-number arithmetic, number formatting and random draws, with cheaper operations as
// baselines. Arithmetic and formatting runs do a million operations per iteration and report
// milliseconds, while the random runs time one call per iteration. The formatting runs share one
// list of numbers, built once from a fixed seed, and change the formatter's global settings for
// the length of a run. Most random runs reseed the shared Rand state first, so each starts from
// the same sequence.
constexpr int Million = 1'000'000;

// Parsed once, on the first call. Callers copy the value before adding to it, so the shared
// constant stays unchanged.
const LargeNumber& ThirtyDigits() {
    static const LargeNumber n = LargeNumber::from_string("123456789012345678901234567890");
    return n;
}

// 10^6 in-place additions of a 30-digit number, as gold buffered every frame is added.
void BM_LargeNumberInPlaceAdd30Digits(benchmark::State& state) {
    const LargeNumber step = ThirtyDigits();
    for (auto _ : state) {
        // A fresh copy per iteration makes every iteration add to the same starting value. After a
        // million additions gold is 1,000,001 times the step, about 1.2 * 10^35, so it grows from
        // 30 to 36 digits on the way. The one copy is timed too, but is spread over a million
        // additions.
        LargeNumber gold = ThirtyDigits();
        for (int i = 0; i < Million; ++i) gold.mutable_add(step);
        benchmark::DoNotOptimize(gold);
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_LargeNumberInPlaceAdd30Digits)->Unit(benchmark::kMillisecond);

void BM_LargeNumberInPlaceAddInt(benchmark::State& state) {
    for (auto _ : state) {
        LargeNumber gold = ThirtyDigits();
        // A million additions of 42 add only 42,000,000, so the number keeps its 30 digits
        // throughout and the cost of growth stays out of this figure.
        for (int i = 0; i < Million; ++i) gold.mutable_add_int(42);
        benchmark::DoNotOptimize(gold);
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_LargeNumberInPlaceAddInt)->Unit(benchmark::kMillisecond);

// Baseline: the value form, which builds a new number for every addition.
void BM_LargeNumberValueAdd30Digits(benchmark::State& state) {
    const LargeNumber step = ThirtyDigits();
    for (auto _ : state) {
        LargeNumber gold = ThirtyDigits();
        for (int i = 0; i < Million; ++i) gold = gold.add(step);
        benchmark::DoNotOptimize(gold);
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_LargeNumberValueAdd30Digits)->Unit(benchmark::kMillisecond);

// Baseline: 128-bit integer addition.
void BM_Int128Add(benchmark::State& state) {
    for (auto _ : state) {
        // The literal has 19 digits because it must fit an ordinary 64-bit integer. The sum ends
        // near 1.2 * 10^24, far below the 128-bit limit of about 1.7 * 10^38, so it can't
        // overflow.
        __int128 gold = 1234567890123456789;
        const __int128 step = gold;
        for (int i = 0; i < Million; ++i) {
            gold += step;
            // Placed inside the inner loop on purpose: without it the compiler could fold the
            // million additions into a single multiplication.
            benchmark::DoNotOptimize(gold);
        }
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_Int128Add)->Unit(benchmark::kMillisecond);

// 10^6 numbers of 1 to 60 digits, a tenth of them negative, as the interface shows them.
const std::vector<LargeNumber>& MixedNumbers() {
    static const std::vector<LargeNumber> numbers = [] {
        // The fixed seed gives the same million numbers in every process, so timings from separate
        // runs can be compared.
        Engine::RandomGenerator g(7);
        std::vector<LargeNumber> out;
        out.reserve(Million);
        for (int i = 0; i < Million; ++i) {
            std::string digits(static_cast<std::size_t>(g.RandiRange(1, 60)), '0');
            for (char& c : digits) c = static_cast<char>('0' + g.RandiRange(0, 9));
            // Replaces the leading digit with 1 to 9, so the number really has the drawn length
            // and is never zero. A drawn "042" may become "742".
            digits[0] = static_cast<char>('1' + g.RandiRange(0, 8));
            // The sign goes in last; inserted earlier, it would sit at digits[0] and be
            // overwritten by the leading digit.
            if (g.RandiRange(0, 9) == 0) digits.insert(digits.begin(), '-');
            out.push_back(LargeNumber::from_string(digits));
        }
        return out;
    }();
    return numbers;
}

// Fetches the numbers before the timed loop, because the first call builds them. The locale and
// notation are global state, so they are set before timing and put back afterwards.
void FormatAll(benchmark::State& state, bool scientific, const char* locale) {
    const auto& numbers = MixedNumbers();
    FastNumberFormat::set_locale(locale);
    FastNumberFormat::set_use_scientific_notation(scientific);
    for (auto _ : state) {
        std::size_t length = 0;
        // Summing the lengths gives every formatted text a use, so the formatting can't be removed
        // as dead work.
        for (const auto& n : numbers) length += FastNumberFormat::format_large_number(n).size();
        benchmark::DoNotOptimize(length);
    }
    // Restores fixed values, not the ones found on entry. Code that needs another locale or
    // notation after this must set it again.
    FastNumberFormat::set_use_scientific_notation(false);
    FastNumberFormat::set_locale("en_US");
    state.SetItemsProcessed(state.iterations() * Million);
}

void BM_FormatLargeNumbersShort(benchmark::State& state) { FormatAll(state, false, "en_US"); }
BENCHMARK(BM_FormatLargeNumbersShort)->Unit(benchmark::kMillisecond);

void BM_FormatLargeNumbersShortEastern(benchmark::State& state) { FormatAll(state, false, "ja_JP"); }
BENCHMARK(BM_FormatLargeNumbersShortEastern)->Unit(benchmark::kMillisecond);

void BM_FormatLargeNumbersScientific(benchmark::State& state) { FormatAll(state, true, "en_US"); }
BENCHMARK(BM_FormatLargeNumbersScientific)->Unit(benchmark::kMillisecond);

// Baseline: the plain base-10 text of the same numbers.
void BM_LargeNumberToString(benchmark::State& state) {
    const auto& numbers = MixedNumbers();
    for (auto _ : state) {
        std::size_t length = 0;
        for (const auto& n : numbers) length += n.to_string().size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_LargeNumberToString)->Unit(benchmark::kMillisecond);

// ---- the run's random draws, against the bare generator ----

void BM_GeneratorNextU32(benchmark::State& state) {
    Engine::RandomGenerator g(1);
    for (auto _ : state) benchmark::DoNotOptimize(g.NextU32());
}
BENCHMARK(BM_GeneratorNextU32);

void BM_RandIntRange(benchmark::State& state) {
    Rand::Init(1);
    for (auto _ : state) benchmark::DoNotOptimize(Rand::IntRange(0, 999));
}
BENCHMARK(BM_RandIntRange);

void BM_RandChance(benchmark::State& state) {
    Rand::Init(1);
    for (auto _ : state) benchmark::DoNotOptimize(Rand::Chance(0.3));
}
BENCHMARK(BM_RandChance);

void BM_RandFloatRange(benchmark::State& state) {
    Rand::Init(1);
    for (auto _ : state) benchmark::DoNotOptimize(Rand::FloatRange(-5.0, 5.0));
}
BENCHMARK(BM_RandFloatRange);

void BM_RandPickProbabilityTableKey10(benchmark::State& state) {
    Rand::Init(1);
    nlohmann::ordered_map<std::string, double> table;
    // Ten keys, key0 to key9, with values 1.0 to 10.0 that add up to 55. The table is built before
    // the loop, so only the pick is timed.
    for (int i = 0; i < 10; ++i) table["key" + std::to_string(i)] = 1.0 + i;
    for (auto _ : state) benchmark::DoNotOptimize(Rand::PickProbabilityTableKey(table));
}
BENCHMARK(BM_RandPickProbabilityTableKey10);

void BM_RandShuffle16(benchmark::State& state) {
    Rand::Init(1);
    std::vector<std::string> list;
    for (int i = 0; i < 16; ++i) list.push_back("item" + std::to_string(i));
    for (auto _ : state) {
        // Each iteration shuffles the order left by the one before. The list keeps the same 16
        // strings, so no reset has to be timed.
        Rand::ShufflePackedStringArray(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_RandShuffle16);

} // namespace
