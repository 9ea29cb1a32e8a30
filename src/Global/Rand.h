// The run's one seeded random generator and every gameplay draw made through it. Seed and
// state are saved with the run, so a continued run draws exactly what it would have drawn.
// Which calls consume a draw is fixed (see each call): changing it changes every saved run.
// Run-save block (first inside the match block): uint64 seed, then uint64 state.
// RandomColor and RandomPointInPlayableArea use the process-wide generator instead.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Random.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class Rand {
public:
    // A non-zero seed restarts the sequence from it, and a non-zero state then continues from
    // that position; without a seed the run gets a fresh one in 1..2^63-1 (a state is then
    // ignored). Every 64-bit pattern counts, the top bit included.
    static void Init(std::uint64_t seed = 0, std::uint64_t state = 0);
    // A seed that every Init without a seed takes instead of a fresh one, so a reproducible
    // game (--seed, tests) stays reproducible when a new run reseeds; 0 lifts it.
    static void SetFixedSeed(std::uint64_t seed) { _FixedSeed = seed; }
    static std::uint64_t GetFixedSeed() { return _FixedSeed; }
    // Continues a saved run: seed and state are taken as they were stored.
    static void Restore(std::uint64_t seed, std::uint64_t state);
    // The run-save block. A block cut short gives FileCorrupt, an error line and a fresh seed.
    static void SaveState(Engine::BinaryWriter& file);
    static Engine::ErrorCode LoadState(Engine::BinaryReader& file);
    static std::uint64_t GetSeed() { return Generator().GetSeed(); }
    static std::uint64_t GetState() { return Generator().GetState(); }

    // No draw for p >= 1 (true) or p <= 0 (false); else one real in 0..1, true when <= p.
    static bool Chance(double p);
    // One integer in 0..k-1, true when it is 0.
    static bool Chance1in2() { return Generator().RandiRange(0, 1) == 0; }
    static bool Chance1In3() { return Generator().RandiRange(0, 2) == 0; }
    static bool Chance1In4() { return Generator().RandiRange(0, 3) == 0; }
    static bool Chance1In5() { return Generator().RandiRange(0, 4) == 0; }
    // from..to, both included.
    static std::int64_t IntRange(std::int64_t from, std::int64_t to) { return Generator().RandiRange(from, to); }
    static double Float() { return Generator().Randf(); }
    static double FloatRange(double from, double to) { return Generator().RandfRange(from, to); }
    // x offset first, then y, each in -range..range.
    static Engine::Vector2 RandomOffset(Engine::Vector2 position, float range);

    // Picks: one element without a draw, else one index in 0..n-1; nothing for empty input.
    template <class List>
    static auto PickRandom(const List& list) -> std::optional<std::ranges::range_value_t<const List>> {
        const auto n = static_cast<std::int64_t>(std::ranges::distance(list));
        if (n == 0) return std::nullopt;
        return *std::ranges::next(std::ranges::begin(list), PickIndex(n));
    }
    static std::string PickRandomPackedStringArray(const std::vector<std::string>& list);
    // Dictionaries are picked in their own iteration order: pass an insertion-ordered map.
    template <class Dict>
    static auto PickRandomValue(const Dict& dict) -> std::optional<std::remove_cvref_t<decltype(std::ranges::begin(dict)->second)>> {
        const auto n = static_cast<std::int64_t>(std::ranges::distance(dict));
        if (n == 0) return std::nullopt;
        return std::ranges::next(std::ranges::begin(dict), PickIndex(n))->second;
    }
    template <class Dict>
    static auto PickRandomKey(const Dict& dict) -> std::optional<std::remove_cvref_t<decltype(std::ranges::begin(dict)->first)>> {
        const auto n = static_cast<std::int64_t>(std::ranges::distance(dict));
        if (n == 0) return std::nullopt;
        return std::ranges::next(std::ranges::begin(dict), PickIndex(n))->first;
    }

    // Key to weight. One entry: that key without a draw. Else r = FloatRange(0, total) and
    // the first key, in the dictionary's order, whose running sum reaches r.
    template <class Dict>
    static auto PickProbabilityTableKey(const Dict& table) -> std::optional<std::remove_cvref_t<decltype(std::ranges::begin(table)->first)>> {
        auto it = std::ranges::begin(table);
        const auto end = std::ranges::end(table);
        if (it == end) return std::nullopt;
        if (std::ranges::next(it) == end) return it->first;
        double total = 0.0;
        for (const auto& entry : table) total += static_cast<double>(entry.second);
        const double r = FloatRange(0.0, total);
        double sum = 0.0;
        for (const auto& entry : table) {
            sum += static_cast<double>(entry.second);
            if (sum >= r) return entry.first;
        }
        ReportUnreachedWeight();
        return it->first;
    }
    template <class Dict>
    static auto PickProbabilityTableKey(const Dict* table) {
        using Key = std::remove_cvref_t<decltype(std::ranges::begin(*table)->first)>;
        return table ? PickProbabilityTableKey(*table) : std::optional<Key>{};
    }

    // In place: for i from the last index down to 1, j in 0..i, swap when j differs from i.
    static void ShufflePackedStringArray(std::vector<std::string>& list);

    // From the process-wide generator, outside the run's sequence.
    static Engine::Color RandomColor(bool randomAlpha = false);
    // x across the playable area, then y down it; a point within 75 px of the objective (when
    // a match passes one) is pushed out by (32, 32) steps.
    static Engine::Vector2 RandomPointInPlayableArea(const Engine::Rect2& playableArea,
                                                     std::optional<Engine::Vector2> objectivePosition);

private:
    static Engine::RandomGenerator& Generator();
    static std::int64_t PickIndex(std::int64_t count) { return count == 1 ? 0 : Generator().RandiRange(0, count - 1); }
    static void ReportUnreachedWeight();
    static inline std::uint64_t _FixedSeed = 0;
};
