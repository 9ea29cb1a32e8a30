// The boss behaviours' single-frame spikes, on a field of 2,000 orcs around the objective:
// - BM_PaladinPulseOverTwoThousandCreatures: one buff pulse (a random creature, the circle and
//   every creature within the radius of 400 buffed and listed). Goal: under 0.2 ms. Before each
//   pulse (untimed) the creatures lose their buff, its bonuses and their shield pips, and the
//   list is emptied.
// - BM_PaladinPulseFloor: the baseline of the same run, the part of a pulse that is the
//   creatures' own: the radius search around one of the orcs and the buff given to each creature
//   found, with no choice, no list and no circle. What the pulse measures above it is the
//   paladin's.
// - BM_PriestSuperDuperWaveAtThePoolsCap: one wave of a super-duper priest (ten slimes from the
//   screen edges, each leased, spawned, scaled, tinted and shielded) with the pool four short
//   of its cap, so the wave stops at the refusal. Goal: under 5 ms. The slimes go back to the
//   pool between waves (untimed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/PaladinCustomCreatureBehavior.h"
#include "GameObjects/Creatures/CustomBehavior/PriestCustomCreatureBehavior.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Count = 2000;

struct Field {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    std::vector<Creature*> orcs;

    // Every orc as it stood before any buff: no buff, its first health, no shield pip.
    void Unbuff() {
        for (Creature* c : orcs) {
            c->IsPaladinBuffed = false;
            c->SetMaxHealth(10.0);
            c->SetShield(0);
        }
    }

    explicit Field(Global::Difficulty difficulty = Global::Difficulty::Normal) {
        Cheats::Immunity = true;
        MatchHarness::Options options;
        options.difficulty = difficulty;
        match = std::make_unique<MatchHarness>(options);
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        scene = match->Scene();
        const Engine::Vector2 centre = GameScene::GetObjectivePosition();
        for (int i = 0; i < Count; ++i) {
            const double angle = 6.283185307 * i / Count;
            const double r = 150.0 + 250.0 * ((i * 7919) % Count) / Count;
            const Engine::Vector2 at = centre + Engine::Vector2{float(std::cos(angle) * r), float(std::sin(angle) * r)};
            if (Creature* c = match->Spawn("orc", CreatureType::Weak, at, 10.0)) {
                c->MoveSpeed = 0.0;
                c->RecalculateDirectionSpeed();
                orcs.push_back(c);
            }
        }
        match->Step(2);
    }
    ~Field() {
        match.reset();
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
};

void BM_PaladinPulseOverTwoThousandCreatures(benchmark::State& state) {
    Field f;
    Creature* paladin = f.match->Spawn("paladin", CreatureType::Boss, GameScene::GetObjectivePosition() - Engine::Vector2{600, 0});
    auto* b = paladin ? dynamic_cast<PaladinCustomCreatureBehavior*>(paladin->CustomBehavior.get()) : nullptr;
    if (f.orcs.size() < Count || !b) {
        state.SkipWithError("the field could not be set up");
        return;
    }
    b->ApplyScaling(6.0);  // radius 400
    b->_MaxCreaturesToBuff = 1'000'000;
    b->_TargetPosition = paladin->GetGlobalPosition();
    b->SetPaladinState(PaladinCustomCreatureBehavior::PaladinBehaviorState::Buffing);
    std::int64_t buffed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Unbuff();
        b->_BuffBlacklist.clear();
        b->_BuffTimer = b->_BuffCooldown;
        state.ResumeTiming();
        b->Update(0.0);
        state.PauseTiming();
        for (Creature* c : f.orcs) buffed += c->IsPaladinBuffed ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["buffed_per_pulse"] = benchmark::Counter(double(buffed) / double(std::max<std::int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_PaladinPulseOverTwoThousandCreatures)->Unit(benchmark::kMicrosecond);

void BM_PaladinPulseFloor(benchmark::State& state) {
    Field f;
    if (f.orcs.size() < Count) {
        state.SkipWithError("the field could not be set up");
        return;
    }
    std::size_t next = 0;
    std::int64_t buffed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Unbuff();
        // A centre that walks round the ring as the pulse's random choice would.
        const Engine::Vector2 at = f.orcs[next]->GetGlobalPosition();
        next = (next + 797) % f.orcs.size();
        state.ResumeTiming();
        for (Creature* c : f.scene->GetCreaturesInRadius(at, PaladinCustomCreatureBehavior::MaxRadius))
            c->ApplyPaladinBuff(PaladinCustomCreatureBehavior::BaseHealthBonus, PaladinCustomCreatureBehavior::BaseMovementSpeedBonus,
                                PaladinCustomCreatureBehavior::BaseShieldBonus);
        state.PauseTiming();
        for (Creature* c : f.orcs) buffed += c->IsPaladinBuffed ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["buffed_per_pulse"] = benchmark::Counter(double(buffed) / double(std::max<std::int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_PaladinPulseFloor)->Unit(benchmark::kMicrosecond);

// The same pulse late in a cycle: 1,000 of the 2,000 already buffed and listed, so the random
// pick passes over listed creatures and the radius meets many of them.
void BM_PaladinPulseWithAThousandListed(benchmark::State& state) {
    Field f;
    Creature* paladin = f.match->Spawn("paladin", CreatureType::Boss, GameScene::GetObjectivePosition() - Engine::Vector2{600, 0});
    auto* b = paladin ? dynamic_cast<PaladinCustomCreatureBehavior*>(paladin->CustomBehavior.get()) : nullptr;
    if (f.orcs.size() < Count || !b) {
        state.SkipWithError("the field could not be set up");
        return;
    }
    b->ApplyScaling(6.0);
    b->_MaxCreaturesToBuff = 1'000'000;
    b->_TargetPosition = paladin->GetGlobalPosition();
    b->SetPaladinState(PaladinCustomCreatureBehavior::PaladinBehaviorState::Buffing);
    for (auto _ : state) {
        state.PauseTiming();
        f.Unbuff();
        b->_BuffBlacklist.clear();
        for (std::size_t i = 0; i < f.orcs.size(); ++i) {
            f.orcs[i]->IsPaladinBuffed = i % 2 == 0;
            if (i % 2 == 0) b->_BuffBlacklist.emplace_back(f.orcs[i]);
        }
        b->_BuffTimer = b->_BuffCooldown;
        state.ResumeTiming();
        b->Update(0.0);
    }
}
BENCHMARK(BM_PaladinPulseWithAThousandListed)->Unit(benchmark::kMicrosecond);

void BM_PriestSuperDuperWaveAtThePoolsCap(benchmark::State& state) {
    Field f(Global::Difficulty::Hard);
    Creature* priest = f.match->Spawn("priest", CreatureType::Boss, GameScene::GetObjectivePosition() - Engine::Vector2{300, 0});
    auto* b = priest ? dynamic_cast<PriestCustomCreatureBehavior*>(priest->CustomBehavior.get()) : nullptr;
    if (f.orcs.size() < Count || !b) {
        state.SkipWithError("the field could not be set up");
        return;
    }
    priest->IsSuperBoss = true;
    b->ApplyScaling(1.0);
    std::vector<Creature*> held;
    while (f.scene->creature_pool->Leased() < CreaturePool::MaxPoolSize - 4)
        if (Creature* c = f.scene->creature_pool->Acquire("orc")) held.push_back(c);
        else break;
    b->OnScreenFlag = true;
    b->Update(0.0);  // starts the channel
    for (auto _ : state) {
        state.PauseTiming();
        b->SpawnRateTimer = 0.0;
        state.ResumeTiming();
        b->Update(0.0);  // one wave
        state.PauseTiming();
        std::vector<Creature*> slimes;
        for (Creature* c : f.scene->creature_pool->GetLeasedObjects())
            if (c->Key == PriestCustomCreatureBehavior::SlimeKey) slimes.push_back(c);
        for (Creature* c : slimes) f.scene->creature_pool->Relinquish(c);
        state.ResumeTiming();
    }
    for (Creature* c : held) f.scene->creature_pool->Relinquish(c);
}
BENCHMARK(BM_PriestSuperDuperWaveAtThePoolsCap)->Unit(benchmark::kMicrosecond);

} // namespace
