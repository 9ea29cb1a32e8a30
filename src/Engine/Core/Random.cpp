/*
 * Steps a 64-bit state with a linear congruential update and scrambles the old state into 32
 * output bits. The wider, ranged, real and normal draws are all built on NextU32, so they share
 * one sequence and the order of calls decides the results. Nothing here locks, so a generator
 * shared between threads needs outside synchronisation.
 */
#include "Engine/Core/Random.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace Engine {

namespace {
constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t Increment = 1442695040888963407ULL; // fixed stream, must be odd

std::uint64_t ClockSeed() {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    std::uint64_t z = static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(wall) << 1) ^
                      (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    // splitmix64 finaliser spreads the bits of nearby clock values
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
} // namespace

RandomGenerator::RandomGenerator() { Randomize(); }
RandomGenerator::RandomGenerator(std::uint64_t seed) { SetSeed(seed); }

void RandomGenerator::SetSeed(std::uint64_t seed) {
    _Seed = seed;
    // The state restarts from zero, so earlier draws leave no trace; the step after adding the
    // seed mixes it in before the first visible output.
    _State = 0;
    NextU32();
    _State += seed;
    NextU32();
}

void RandomGenerator::Randomize() { SetSeed(ClockSeed()); }

std::uint32_t RandomGenerator::NextU32() {
    const std::uint64_t old = _State;
    _State = old * Multiplier + Increment;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0, where a shift by 32 would be
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint64_t RandomGenerator::NextU64() {
    const std::uint64_t hi = NextU32();
    return (hi << 32) | NextU32();
}

std::int64_t RandomGenerator::RandiRange(std::int64_t from, std::int64_t to) {
    if (from > to) std::swap(from, to);
    // Unsigned subtraction, as the distance between far-apart bounds can overflow the signed type.
    const std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
    if (span == 0) return from;
    if (span < 0xFFFFFFFFULL) {
        // Rejection sampling on 32 bits: one draw in the common case.
        const std::uint32_t bound = static_cast<std::uint32_t>(span + 1);
        // This is 2^32 mod bound. For a bound of 6 it is 4: draws 0 to 3 are rejected, leaving
        // 4294967292 values, a multiple of 6.
        const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
        for (;;) {
            const std::uint32_t r = NextU32();
            if (r >= threshold) return from + static_cast<std::int64_t>(r % bound);
        }
    }
    // With the full 64-bit range, span + 1 would wrap to 0 and the modulo below would divide by
    // zero.
    if (span == ~0ULL) return static_cast<std::int64_t>(NextU64());
    const std::uint64_t bound = span + 1;
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t r = NextU64();
        if (r >= threshold) return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + r % bound);
    }
}

double RandomGenerator::Randf() { return NextU32() * (1.0 / 4294967296.0); }

double RandomGenerator::RandfRange(double from, double to) { return from + (to - from) * Randf(); }

double RandomGenerator::Randfn(double mean, double deviation) {
    double u1 = Randf();
    // Randf can return exactly 0, whose logarithm is infinite.
    if (u1 < 1e-300) u1 = 1e-300;
    const double u2 = Randf();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

RandomGenerator& RandomGenerator::Global() {
    static RandomGenerator generator;
    return generator;
}

} // namespace Engine
