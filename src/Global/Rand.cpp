// The run's generator lives here; fresh seeds come from a clock-seeded generator so that the
// run's own sequence is never disturbed by seeding.
#include "Global/Rand.h"

#include <cassert>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("Rand");
    return log;
}
} // namespace

// Built on first use, so even a draw made during static initialisation finds a constructed
// generator.
Engine::RandomGenerator& Rand::Generator() {
    static Engine::RandomGenerator generator;
    return generator;
}

void Rand::Init(std::uint64_t seed, std::uint64_t state) {
    auto& generator = Generator();
    // The fixed seed replaces only a fresh one; an explicit non-zero seed goes past it. The state
    // argument is dropped here as well.
    if (seed == 0 && _FixedSeed != 0) {
        generator.SetSeed(_FixedSeed);
        return;
    }
    if (seed == 0) {
        // 1..2^63-1: a seed that reads back the same as a signed 64-bit value, never "none".
        Engine::RandomGenerator fresh;
        // The shift clears the top bit. Raw draws 0 and 1 both become 0, which is raised to 1
        // because 0 means "no seed" to this function.
        seed = fresh.NextU64() >> 1;
        if (seed == 0) seed = 1;
        generator.SetSeed(seed);
        return;
    }
    generator.SetSeed(seed);
    // Must follow SetSeed, which restarts the sequence and would undo the position. State 0 leaves
    // the run at the start of its seed.
    if (state != 0) generator.SetState(state);
}

// Unlike Init, this takes a zero literally in either value and ignores the fixed seed.
void Rand::Restore(std::uint64_t seed, std::uint64_t state) {
    auto& generator = Generator();
    generator.SetSeed(seed);
    generator.SetState(state);
}

void Rand::SaveState(Engine::BinaryWriter& file) {
    file.WriteU64(GetSeed());
    file.WriteU64(GetState());
}

Engine::ErrorCode Rand::LoadState(Engine::BinaryReader& file) {
    const std::uint64_t seed = file.ReadU64();
    const std::uint64_t state = file.ReadU64();
    // Checked once after both reads and before the generator is touched, so a half-read pair is
    // never installed.
    if (file.HasFailed()) {
        Logger().Error("Can't read the random generator's seed and state: {}; using a fresh seed",
                       Log::ErrorCodeToString(file.GetError()));
        Init();
        return Engine::ErrorCode::FileCorrupt;
    }
    Restore(seed, state);
    return Engine::ErrorCode::Ok;
}

bool Rand::Chance(double p) {
    if (p >= 1.0) return true;
    if (p <= 0.0) return false;
    return Float() <= p;
}

Engine::Vector2 Rand::RandomOffset(Engine::Vector2 position, float range) {
    // Saved runs depend on x being drawn before y; separate statements pin that order.
    const double x = FloatRange(-range, range);
    const double y = FloatRange(-range, range);
    return {position.x + static_cast<float>(x), position.y + static_cast<float>(y)};
}

std::string Rand::PickRandomPackedStringArray(const std::vector<std::string>& list) {
    if (list.empty()) return {};
    return list[static_cast<std::size_t>(PickIndex(static_cast<std::int64_t>(list.size())))];
}

void Rand::ShufflePackedStringArray(std::vector<std::string>& list) {
    // The test compares before it decrements: three entries give i = 2, then 1, while zero or one
    // entry never enters the body and costs no draw.
    for (std::size_t i = list.size(); i-- > 1;) {
        // The draw is spent even when j equals i, so the number of draws depends on the list's
        // length alone.
        const auto j = static_cast<std::size_t>(Generator().RandiRange(0, static_cast<std::int64_t>(i)));
        if (j != i) std::swap(list[i], list[j]);
    }
}

// Where the assert is not active this returns, and PickProbabilityTableKey then falls back to the
// table's first key.
void Rand::ReportUnreachedWeight() {
    Logger().Error("Should not ever reach here");
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    assert(false && "Should not ever reach here");
#endif
}

Engine::Color Rand::RandomColor(bool randomAlpha) {
    auto& g = Engine::RandomGenerator::Global();
    const auto r = static_cast<float>(g.Randf());
    const auto gr = static_cast<float>(g.Randf());
    const auto b = static_cast<float>(g.Randf());
    const float a = randomAlpha ? static_cast<float>(g.Randf()) : 1.0f;
    return {r, gr, b, a};
}

Engine::Vector2 Rand::RandomPointInPlayableArea(const Engine::Rect2& playableArea,
                                                std::optional<Engine::Vector2> objectivePosition) {
    auto& g = Engine::RandomGenerator::Global();
    const double x = g.RandfRange(playableArea.position.x, playableArea.End().x);
    const double y = g.RandfRange(playableArea.position.y, playableArea.End().y);
    Engine::Vector2 point{static_cast<float>(x), static_cast<float>(y)};
    if (objectivePosition) {
        // Squared distances spare a square root. A point exactly on the objective moves twice: 0
        // and 2048 are within 5625, 8192 is not, so it ends up (64, 64) away.
        constexpr float MinDistanceSquared = 75.0f * 75.0f;
        while (point.DistanceSquaredTo(*objectivePosition) <= MinDistanceSquared) point += Engine::Vector2{32.0f, 32.0f};
    }
    return point;
}
