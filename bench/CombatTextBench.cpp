// Combat text in a busy late-game match, through the match harness on a quiet field.
//
// BM_CombatText600Frames: 100,000 damage-number requests through the match's router over 600
// frames (167 a frame, plain, critical and damage-over-time hits on 20 creatures), with at least
// 50 labels in flight all along (announcements, which are never dropped, top the count up).
// BM_QuietFrames600: the same 600 frames without any combat text, the baseline of the same run.
// "us_per_frame" of each; combat text's own work per frame (requests, the drop rule, label set-up
// and the motions of every label in flight) is the difference. Goal: under 100 us a frame.
//
// BM_DroppedRequest: one request that the drop rule refuses, straight at the combat text.
// Goal: no allocation ("allocs_per_request" 0).
//
// BM_ReportDamage100k: 100,000 reported boss hits spread over 10 bosses and 6 sources each.
// Goal: under 10 ms for the 100,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/Effects/DamageReportManager.h"

namespace {

constexpr int Frames = 600;
constexpr int Requests = 100000;
constexpr int InFlight = 50;

struct CombatField {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    std::vector<CreatureRef> victims;

    CombatField() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        scene = match->Scene();
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        for (int i = 0; i < 20; ++i)
            if (Creature* c = match->Spawn("orc", CreatureType::Weak, origin + Engine::Vector2{300.0f + 30.0f * i, -200.0f}, 1000.0))
                victims.emplace_back(c);
        match->Step();
    }
    ~CombatField() {
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
    std::size_t Leased() const {
        std::size_t n = 0;
        for (std::string_view key : FlickeringLabelNodePool::FlickeringLabelAnimations)
            n += scene->flicker_label_pool->LeasedCount(key);
        return n;
    }
    // Every label back in its pool, so each round starts alike.
    void Settle() {
        for (int i = 0; i < 400 && Leased() > 0; ++i) match->Step();
    }
};

void RunFrames(benchmark::State& state, bool combat_text) {
    CombatField f;
    if (f.victims.size() < 20) {
        state.SkipWithError("the field could not be populated");
        return;
    }
    double seconds = 0.0;
    std::int64_t frames = 0, requests = 0;
    std::size_t fewest_in_flight = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        f.Settle();
        state.ResumeTiming();
        int asked = 0;
        for (int frame = 0; frame < Frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            if (combat_text) {
                const int now = (Requests * (frame + 1)) / Frames - asked;
                for (int i = 0; i < now; ++i, ++asked) {
                    const CreatureRef& victim = f.victims[static_cast<std::size_t>(asked) % f.victims.size()];
                    const int kind = asked % 10;
                    GameScene::ShowDamageNumbers(victim, GameScene::DamageSource::Player, 40.0 + asked % 700, kind < 2,
                                                 kind == 2);
                }
                while (f.Leased() < InFlight) f.scene->damage_numbers->DeathPrevented();
            }
            f.match->Step();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (combat_text && frame > 0) fewest_in_flight = std::min(fewest_in_flight, f.Leased());
        }
        frames += Frames;
        requests += asked;
    }
    state.counters["us_per_frame"] = benchmark::Counter(frames > 0 ? seconds * 1e6 / double(frames) : 0.0);
    if (combat_text) {
        state.counters["requests"] = benchmark::Counter(double(requests) / double(state.iterations()));
        state.counters["fewest_in_flight"] = benchmark::Counter(double(fewest_in_flight));
    }
}

void BM_CombatText600Frames(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_CombatText600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuietFrames600(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_QuietFrames600)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DroppedRequest(benchmark::State& state) {
    CombatField f;
    DamageNumbers* numbers = f.scene->damage_numbers;
    Creature* victim = f.victims.empty() ? nullptr : f.victims.front().Get();
    if (!numbers || !victim) {
        state.SkipWithError("no combat text or victim");
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // Over the frame's limit, with the turn set so that the next request is the one dropped.
        numbers->DamageNumbersCreatedThisFrame = DamageNumbers::MaxNumberOfDamageNumbersPerFrame + 1;
        if (numbers->DropToggle()) {
            state.PauseTiming();
            numbers->EnemyDamageTaken(*victim, DamageNumbers::DamageSource::Player, 1.0, false, true);
            state.ResumeTiming();
        }
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        numbers->EnemyDamageTaken(*victim, DamageNumbers::DamageSource::Player, 123456.0, true);
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
    }
    state.counters["allocs_per_request"] = benchmark::Counter(CountingAllocator::PerIteration(allocations, state));
}
BENCHMARK(BM_DroppedRequest);

void BM_ReportDamage100k(benchmark::State& state) {
    Engine::Deferred::Restart();
    Engine::SceneTree tree;
    auto* manager = tree.GetRoot()->AddNew<DamageReportManager>();
    std::vector<std::unique_ptr<Creature>> bosses;
    for (int i = 0; i < 10; ++i) {
        auto boss = std::make_unique<Creature>();
        boss->Id = boss->ParentId = 100 + i;
        boss->Key = "paladin";
        boss->MaxHealth = 1.0e6;
        boss->Type = CreatureType::Boss;
        bosses.push_back(std::move(boss));
    }
    const char* sources[] = {"machine_gun", "sniper", "<bleed>", "cannon", "air_support", ""};
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            manager->ReportDamage(*bosses[static_cast<std::size_t>(i % 10)], 12.5, sources[(i / 10) % 6]);
        state.PauseTiming();
        for (const auto& boss : bosses) benchmark::DoNotOptimize(manager->GetReportAndRemove(*boss));
        Engine::Deferred::FlushDeferred();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReportDamage100k)->Unit(benchmark::kMillisecond);

} // namespace
