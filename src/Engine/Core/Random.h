// Seedable pseudo-random generator: PCG32 (PCG-XSH-RR, 64-bit state, 32-bit output,
// O'Neill 2014) on a fixed stream. Seed and state are both readable and restorable, so a
// saved run continues the very same sequence. Global() is the process-wide generator,
// seeded from the clock unless a test or the --seed flag seeds it.
#pragma once

#include <cstdint>

namespace Engine {

class RandomGenerator {
public:
    RandomGenerator();                        // seeded from the clock
    explicit RandomGenerator(std::uint64_t seed);

    // Resets the sequence from a seed (the seed is remembered, the state derived from it).
    void SetSeed(std::uint64_t seed);
    std::uint64_t GetSeed() const { return _Seed; }
    // The exact position in the sequence; restoring it continues from there.
    std::uint64_t GetState() const { return _State; }
    void SetState(std::uint64_t state) { _State = state; }
    // Reseeds from the clock (and a counter, so two calls in one microsecond differ).
    void Randomize();

    std::uint32_t NextU32();
    std::uint64_t NextU64();
    // Uniform integer in the closed range [from, to] (either order), without modulo bias.
    std::int64_t RandiRange(std::int64_t from, std::int64_t to);
    // Uniform real in [0, 1).
    double Randf();
    // Uniform real in [from, to].
    double RandfRange(double from, double to);
    // Normal distribution (Box-Muller), mean and deviation.
    double Randfn(double mean = 0.0, double deviation = 1.0);

    static RandomGenerator& Global();

private:
    std::uint64_t _Seed = 0;
    std::uint64_t _State = 0;
};

} // namespace Engine
