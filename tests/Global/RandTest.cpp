// Rand draw for draw: which calls consume a draw, the order of the draws, weighted picks in
// insertion order, the shuffle loop, and that a restored run continues its exact sequence.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"

namespace {

// Compares the static Rand generator with a mirror: a separate generator set to the same seed and
// state, which tells in advance what the next draws give. Each check seeds Rand, copies its
// position, then runs the operation and predicts the outcome from the mirror. Rand is process-wide
// state shared by all the tests, so they seed it before relying on its position. The later tests
// cover saving and restoring, the draws that must not touch the run's sequence, and the fixed
// seed.
constexpr std::uint64_t Seed = 0x0123456789ABCDEFULL;

// A generator in the same position as Rand, to know which values the next draws give.
Engine::RandomGenerator Mirror() {
    // The state is set after the seed, so the copy stands where Rand stands now and not at the
    // start of the seed's sequence.
    Engine::RandomGenerator g;
    g.SetSeed(Rand::GetSeed());
    g.SetState(Rand::GetState());
    return g;
}

// How many 32-bit draws an operation consumed.
int DrawsConsumed(const std::function<void()>& operation) {
    Rand::Init(Seed);
    Engine::RandomGenerator mirror = Mirror();
    operation();
    // The states are compared before the mirror advances, so an operation without a draw gives 0.
    // RandomOffset, for example, matches after two steps and gives 2.
    for (int n = 0; n < 8; ++n) {
        if (mirror.GetState() == Rand::GetState()) return n;
        mirror.NextU32();
    }
    // No match within 7 draws: the operation drew more often, or left the state somewhere off the
    // sequence.
    return -1;
}

TEST(RandTest, DrawConsumption) {
    const std::vector<std::string> one = {"only"};
    const std::vector<std::string> three = {"a", "b", "c"};
    nlohmann::ordered_map<std::string, double> oneEntry;
    oneEntry["x"] = 5.0;
    nlohmann::ordered_map<std::string, double> twoEntries;
    twoEntries["x"] = 1.0;
    twoEntries["y"] = 1.0;
    // The lambdas are paired by index with the expected counts below, so an entry added here needs
    // its count at the same place there.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"Chance(1.0)", [] { Rand::Chance(1.0); }},
        {"Chance(0.0)", [] { Rand::Chance(0.0); }},
        {"Chance(-3)", [] { Rand::Chance(-3.0); }},
        {"Chance(0.5)", [] { Rand::Chance(0.5); }},
        {"Chance1in2", [] { Rand::Chance1in2(); }},
        {"Chance1In5", [] { Rand::Chance1In5(); }},
        {"IntRange", [] { Rand::IntRange(-10, 10); }},
        {"Float", [] { Rand::Float(); }},
        {"FloatRange", [] { Rand::FloatRange(2.0, 3.0); }},
        {"RandomOffset", [] { Rand::RandomOffset({}, 10.0f); }},
        {"PickRandom one", [&] { Rand::PickRandom(one); }},
        {"PickRandom three", [&] { Rand::PickRandom(three); }},
        {"PickRandom empty", [] { Rand::PickRandom(std::vector<int>{}); }},
        {"PickRandomPackedStringArray one", [&] { Rand::PickRandomPackedStringArray(one); }},
        {"PickRandomKey one", [&] { Rand::PickRandomKey(oneEntry); }},
        {"PickRandomValue two", [&] { Rand::PickRandomValue(twoEntries); }},
        {"PickProbabilityTableKey one", [&] { Rand::PickProbabilityTableKey(oneEntry); }},
        {"PickProbabilityTableKey two", [&] { Rand::PickProbabilityTableKey(twoEntries); }},
        {"Shuffle of 3", [] { std::vector<std::string> l = {"a", "b", "c"}; Rand::ShufflePackedStringArray(l); }},
        {"Shuffle of 0", [] { std::vector<std::string> l; Rand::ShufflePackedStringArray(l); }},
        {"RandomColor", [] { Rand::RandomColor(true); }},
        {"RandomPointInPlayableArea", [] { Rand::RandomPointInPlayableArea({0, 0, 100, 100}, std::nullopt); }},
    };
    // A certain outcome costs no draw: a chance of 1 or below 0, a list or table with one entry,
    // an empty list. A shuffle of 3 takes two draws, one each for index 2 and index 1. The random
    // colour and the random point take none from this generator. A changed count would shift all
    // later draws of a seeded run.
    const std::vector<int> expected = {0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 0, 1, 0, 0, 0, 1, 0, 1, 2, 0, 0, 0};
    ASSERT_EQ(operations.size(), expected.size());
    for (std::size_t i = 0; i < operations.size(); ++i)
        EXPECT_EQ(DrawsConsumed(operations[i].second), expected[i]) << operations[i].first;
}

TEST(RandTest, DrawValuesFollowTheGenerator) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Rand::Init(seed);
        Engine::RandomGenerator m = Mirror();
        // From here on both generators must draw in step: each check takes as many draws from m as
        // from Rand, so the lines can't be reordered on one side only.
        EXPECT_EQ(Rand::Chance(0.5), m.Randf() <= 0.5);
        EXPECT_EQ(Rand::Chance1In3(), m.RandiRange(0, 2) == 0);
        // Limits given the wrong way round are swapped, not rejected.
        EXPECT_EQ(Rand::IntRange(5, 1), m.RandiRange(1, 5));
        // x is drawn before y. Swapping the two would still give valid offsets, but different ones
        // for the same seed.
        const double x = m.RandfRange(-4.0, 4.0), y = m.RandfRange(-4.0, 4.0);
        const Engine::Vector2 offset = Rand::RandomOffset({100.0f, 200.0f}, 4.0f);
        EXPECT_FLOAT_EQ(offset.x, 100.0f + static_cast<float>(x));
        EXPECT_FLOAT_EQ(offset.y, 200.0f + static_cast<float>(y));
        const std::vector<int> list = {10, 20, 30, 40};
        EXPECT_EQ(Rand::PickRandom(list).value(), list[static_cast<std::size_t>(m.RandiRange(0, 3))]);
    }
}

TEST(RandTest, WeightedPickUsesRunningSumInInsertionOrder) {
    nlohmann::ordered_map<std::string, int> weights;
    // The running sums are 1, 1 and 2. The first key whose sum reaches the draw wins: 0.7 gives
    // "a" and 1.3 gives "c". "b" adds nothing to the sum, so it can never be first.
    weights["a"] = 1;
    weights["b"] = 0;
    weights["c"] = 1;
    nlohmann::ordered_map<std::string, double> zeroFirst;
    zeroFirst["z"] = 0.0;
    zeroFirst["y"] = 1.0;
    // Insertion order, not sorted order: "m" comes before "d".
    nlohmann::ordered_map<std::string, double> unsorted;
    unsorted["m"] = 1.0;
    unsorted["d"] = 3.0;
    int seenA = 0, seenC = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        Rand::Init(seed);
        // The mirror is a temporary copy, so looking ahead leaves Rand in place and the pick below
        // uses this very draw.
        const double r = Mirror().RandfRange(0.0, 2.0);
        const std::string picked = Rand::PickProbabilityTableKey(weights).value();
        EXPECT_EQ(picked, r <= 1.0 ? "a" : "c") << r;
        seenA += picked == "a";
        seenC += picked == "c";

        // The pick above used up the draw, so the generator is put back to the seed's start before
        // the next table.
        Rand::Init(seed);
        // A leading zero weight is picked only by a draw of exactly 0, because the comparison
        // includes equality.
        EXPECT_EQ(Rand::PickProbabilityTableKey(zeroFirst).value(), Mirror().Randf() == 0.0 ? "z" : "y");

        Rand::Init(seed);
        // In insertion order "m" covers 0 to 1 and "d" the rest up to 4. Sorted order would put
        // "d" first and give it 0 to 3.
        EXPECT_EQ(Rand::PickProbabilityTableKey(unsorted).value(), Mirror().RandfRange(0.0, 4.0) <= 1.0 ? "m" : "d");
    }
    // About 200 of the 400 seeds should fall on each side; 100 leaves ample room and still shows
    // that both branches ran.
    EXPECT_GT(seenA, 100);
    EXPECT_GT(seenC, 100);
    // A null table is treated like an empty one: no key, and no crash.
    const nlohmann::ordered_map<std::string, int>* missing = nullptr;
    EXPECT_FALSE(Rand::PickProbabilityTableKey(missing).has_value());
    EXPECT_FALSE(Rand::PickProbabilityTableKey(nlohmann::ordered_map<std::string, int>{}).has_value());
}

TEST(RandTest, UnreachedRunningSumFallsBackToTheFirstKey) {
    nlohmann::ordered_map<std::string, double> zeros;
    // With all weights 0 the total and the draw are 0 as well, and the first key is the answer.
    zeros["first"] = 0.0;
    zeros["second"] = 0.0;
    Rand::Init(Seed);
    EXPECT_EQ(Rand::PickProbabilityTableKey(zeros).value(), "first");
    // Negative weights can leave every running sum below the draw.
    nlohmann::ordered_map<std::string, double> negative;
    negative["first"] = -1.0;
    negative["second"] = -1.0;
    std::uint64_t seed = 1;
    // The sums are -1 and -2 and the draw lies between 0 and -2. A draw of -0.4 is above both
    // sums, so no key is reached; -1.5 would be reached by "first" in the normal way and log
    // nothing. The loop therefore looks for a seed whose draw is above -1.
    for (;; ++seed) {
        Rand::Init(seed);
        if (Mirror().RandfRange(0.0, -2.0) > -1.0) break;
    }
    LogCapture capture;
    Rand::Init(seed);
    EXPECT_EQ(Rand::PickProbabilityTableKey(negative).value(), "first");
    // The whole log is compared, so the error must appear exactly once and with nothing beside it.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[ERR][Rand]: Should not ever reach here"}));
}

TEST(RandTest, PicksFromListsAndDictionaries) {
    Rand::Init(Seed);
    // The string variant returns an empty string for an empty list, where the general pick returns
    // no value.
    EXPECT_EQ(Rand::PickRandomPackedStringArray({}), "");
    EXPECT_FALSE(Rand::PickRandom(std::vector<int>{}).has_value());
    EXPECT_FALSE(Rand::PickRandomKey(nlohmann::ordered_map<std::string, int>{}).has_value());
    EXPECT_EQ(Rand::PickRandom(std::vector<int>{7}).value(), 7);
    nlohmann::ordered_map<std::string, int> dict;
    dict["q"] = 1;
    dict["b"] = 2;
    dict["k"] = 3;
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        Rand::Init(seed);
        const auto index = static_cast<std::size_t>(Mirror().RandiRange(0, 2));
        EXPECT_EQ(Rand::PickRandomKey(dict).value(), (std::vector<std::string>{"q", "b", "k"})[index]);
        // Seeded again so that the value pick meets the same draw as the key pick. The values
        // count up from 1 in insertion order, hence index + 1.
        Rand::Init(seed);
        EXPECT_EQ(Rand::PickRandomValue(dict).value(), static_cast<int>(index) + 1);
    }
}

TEST(RandTest, ShuffleWalksDownFromTheLastIndex) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        std::vector<std::string> list = {"a", "b", "c", "d", "e", "f"};
        std::vector<std::string> expected = list;
        Rand::Init(seed);
        Engine::RandomGenerator m = Mirror();
        // Each index from the last down to 1 swaps with a partner from 0 to itself. If the first
        // draw is 2, "f" and "c" change places; a draw equal to i leaves the entry where it is.
        // Index 0 has no partner left and takes no draw, so 6 entries cost 5 draws.
        for (int i = 5; i >= 1; --i) std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(m.RandiRange(0, i))]);
        Rand::ShufflePackedStringArray(list);
        EXPECT_EQ(list, expected);
    }
}

TEST(RandTest, InitKeepsAGivenSeedAndStateWhateverTheTopBit) {
    // The top bit is set, so as a signed number this seed would be negative. It must come back
    // unchanged.
    const std::uint64_t seed = 0x8000000000000001ULL;
    Rand::Init(seed);
    EXPECT_EQ(Rand::GetSeed(), seed);
    Engine::RandomGenerator reference(seed);
    EXPECT_EQ(Rand::GetState(), reference.GetState());
    const std::uint64_t state = 0xF00DF00DF00DF00DULL;
    Rand::Init(seed, state);
    EXPECT_EQ(Rand::GetState(), state);
    // Without a seed a passed state is ignored and the fresh seed is a positive signed value.
    for (int i = 0; i < 200; ++i) {
        // Seed 0 stands for "none given". The range is checked over many rounds because the fresh
        // seed differs from run to run.
        Rand::Init(0, state);
        EXPECT_NE(Rand::GetState(), state);
        EXPECT_GE(Rand::GetSeed(), 1u);
        EXPECT_LE(Rand::GetSeed(), 0x7FFFFFFFFFFFFFFFULL);
    }
}

TEST(RandTest, RestoringContinuesTheSameSequence) {
    // One small seed and two with the top bit set, so that a signed conversion on the way would
    // show up.
    for (const std::uint64_t seed : {std::uint64_t{42}, std::uint64_t{0xFFFFFFFFFFFFFFFFULL}, std::uint64_t{0x8000000000000000ULL}}) {
        Rand::Init(seed);
        for (int i = 0; i < 10; ++i) Rand::IntRange(0, 1000);
        // Keep drawing until the state has its top bit set too, as about half of saves do.
        while ((Rand::GetState() >> 63) == 0) Rand::Float();
        const std::uint64_t savedSeed = Rand::GetSeed(), savedState = Rand::GetState();
        std::vector<double> uninterrupted;
        for (int i = 0; i < 20; ++i) uninterrupted.push_back(Rand::FloatRange(0.0, 100.0));
        // Moves Rand to an unrelated seed and position; without this, a Restore that did nothing
        // could go unnoticed in part.
        Rand::Init(); // another run in between
        Rand::Float();
        Rand::Restore(savedSeed, savedState);
        EXPECT_EQ(Rand::GetSeed(), savedSeed);
        std::vector<double> restored;
        for (int i = 0; i < 20; ++i) restored.push_back(Rand::FloatRange(0.0, 100.0));
        EXPECT_EQ(restored, uninterrupted) << seed;
    }
}

TEST(RandTest, SaveBlockHoldsSeedThenStateAndContinuesTheSequence) {
    const std::uint64_t seed = 0xC0FFEE0000000001ULL;
    Rand::Init(seed);
    for (int i = 0; i < 7; ++i) Rand::Float();
    Engine::BinaryWriter writer;
    Rand::SaveState(writer);
    // Two 64-bit values of 8 bytes each. The seed comes first, and swapping them would break saved
    // runs.
    ASSERT_EQ(writer.GetLength(), 16u);
    Engine::BinaryReader fields(writer.GetBuffer());
    EXPECT_EQ(fields.ReadU64(), seed);
    // Has to be checked before the draws below, which move Rand on from the saved state.
    EXPECT_EQ(fields.ReadU64(), Rand::GetState());
    std::vector<std::int64_t> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(Rand::IntRange(0, 1 << 30));

    Rand::Init();
    // A second reader, because the first has already moved to the end of the block.
    Engine::BinaryReader reader(writer.GetBuffer());
    EXPECT_EQ(Rand::LoadState(reader), Engine::ErrorCode::Ok);
    std::vector<std::int64_t> drawn;
    for (int i = 0; i < 10; ++i) drawn.push_back(Rand::IntRange(0, 1 << 30));
    EXPECT_EQ(drawn, expected);
}

TEST(RandTest, ShortSaveBlockGivesAFreshSeedAndAnError) {
    LogCapture capture;
    Engine::BinaryWriter writer;
    writer.WriteU64(12345); // the state is missing
    Engine::BinaryReader reader(writer.GetBuffer());
    EXPECT_EQ(Rand::LoadState(reader), Engine::ErrorCode::FileCorrupt);
    // The seed that could be read is not used on its own: without its state the run could not
    // continue where it stopped, so a fresh seed replaces it.
    EXPECT_NE(Rand::GetSeed(), 12345u);
    EXPECT_NE(Rand::GetSeed(), 0u);
    EXPECT_EQ(capture.Count("[ERR][Rand]: Can't read the random generator's seed and state"), 1);
}

TEST(RandTest, ProcessWideDrawsLeaveTheRunSequenceAlone) {
    Rand::Init(Seed);
    const std::uint64_t state = Rand::GetState();
    for (int i = 0; i < 50; ++i) {
        const Engine::Color c = Rand::RandomColor();
        EXPECT_EQ(c.a, 1.0f);
        EXPECT_TRUE(c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f);
        // The area is position and size, so x runs from 10 to 310 and y from 20 to 420.
        const Engine::Vector2 p = Rand::RandomPointInPlayableArea({10, 20, 300, 400}, std::nullopt);
        EXPECT_TRUE(p.x >= 10.0f && p.x <= 310.0f && p.y >= 20.0f && p.y <= 420.0f);
    }
    // After a hundred such calls the state is still the same, so they can be used for mere
    // decoration without changing how a seeded run goes on.
    EXPECT_EQ(Rand::GetState(), state);
}

TEST(RandTest, PointNearTheObjectiveIsPushedOutDiagonally) {
    // A 1 px area on the objective: two steps of (32, 32) put it beyond 75 px.
    const Engine::Vector2 objective{500.0f, 400.0f};
    for (int i = 0; i < 20; ++i) {
        // The point starts at most 1 px from the objective on each axis. One step of (32, 32)
        // brings it about 45 px away, still under 75; the second makes it about 90 and ends the
        // pushing, which gives the offset of 64 checked below.
        const Engine::Vector2 p = Rand::RandomPointInPlayableArea({500, 400, 1, 1}, objective);
        EXPECT_GT(p.DistanceSquaredTo(objective), 75.0f * 75.0f);
        EXPECT_NEAR(p.x - 500.0f, 64.0f, 1.0f);
        EXPECT_NEAR(p.y - 400.0f, 64.0f, 1.0f);
    }
    // This area is more than 600 px from the objective, so the point is not pushed and stays
    // inside.
    const Engine::Vector2 far = Rand::RandomPointInPlayableArea({0, 0, 10, 10}, objective);
    EXPECT_TRUE(far.x <= 10.0f && far.y <= 10.0f);
}

} // namespace

// A reproducible game (--seed, the match tests) keeps its seed when a new run reseeds.
TEST(RandTest, AFixedSeedServesEveryInitWithoutASeed) {
    Rand::SetFixedSeed(777);
    Rand::Init();
    EXPECT_EQ(Rand::GetSeed(), 777u);
    const double first = Rand::Float();
    Rand::Init();
    EXPECT_EQ(Rand::Float(), first) << "the sequence starts again from the fixed seed";
    Rand::Init(42);
    EXPECT_EQ(Rand::GetSeed(), 42u) << "a given seed still wins";
    // 0 removes the fixed seed. It is process-wide, so leaving it set would also pin the later
    // tests' calls of Init without a seed.
    Rand::SetFixedSeed(0);
    Rand::Init();
    EXPECT_NE(Rand::GetSeed(), 777u);
}
