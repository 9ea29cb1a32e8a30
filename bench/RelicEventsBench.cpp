// The cost of one relic event, on a quiet field of the match harness (not per-frame work):
// - an explosive-overkill chain that kills 1,000 creatures packed 20 apart, each kill's blast
//   found through the match's creature grid and struck through a sniper's hit path (damage
//   numbers off) (goal: 2 ms a chain), beside the same 1,000 kills struck directly (the
//   baseline of the same run: the game's own kill path);
// - the phoenix feather's nova over 2,000 creatures within its range, each pushed and damaged
//   (goal: 1 ms).
// The field is laid out again between iterations, outside the timing. Each runs three times;
// the median and the worst of the three are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Relics/ExplosiveOverkill.h"
#include "Global/Relics/PhoenixFeatherRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

double Worst(const std::vector<double>& runs) { return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end()); }

struct Field {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Engine::Vector2 origin;

    Field() {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        Log::Enabled = false;
        Global::Config().SetValue("show_damage_numbers", false, "Gameplay");
        scene = match->Scene();
        origin = GameScene::GetObjectivePosition();
    }
    ~Field() {
        Global::Config().SetValue("show_damage_numbers", true, "Gameplay");
        Log::Enabled = true;
    }
    // Long enough for corpses to fade and pushes to end.
    void Settle() { match->Step(3, 5.0); }
};

void BM_OverkillChainKillsAThousandPackedCreatures(benchmark::State& state) {
    Field f;
    if (!f.scene->relic_manager || !f.scene->relic_manager->AddRelic("explosive_overkill")) {
        state.SkipWithError("no relic bar");
        return;
    }
    auto* relic = dynamic_cast<ExplosiveOverkill*>(f.scene->relic_manager->GetRelicByKey("explosive_overkill"));
    const Engine::Vector2 corner = f.origin + Engine::Vector2{2500.0f, -320.0f};
    TrainCarriage* carriage = f.match->PlaceCarriage("sniper", 1, corner + Engine::Vector2{0.0f, -400.0f});
    DefensiveCarriage* sniper = carriage ? carriage->DefCarriage() : nullptr;
    if (!relic || !sniper) {
        state.SkipWithError("no arena");
        return;
    }
    sniper->CriticalStrikeChance = 0.0;
    std::int64_t killed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Creature*> pack;
        for (int i = 0; i < 1000; ++i)
            pack.push_back(f.match->PlaceCreature(corner + Engine::Vector2{20.0f * static_cast<float>(i % 32), 20.0f * static_cast<float>(i / 32)},
                                                  CreatureType::Strong, 1.0));
        pack.front()->Health = -5.0;
        state.ResumeTiming();
        relic->OnCreatureKilled(pack.front(), sniper);
        state.PauseTiming();
        for (Creature* c : pack) killed += c && !c->IsAlive() ? 1 : 0;
        f.Settle();
        state.ResumeTiming();
    }
    state.counters["killed_per_chain"] = double(killed) / double(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_OverkillChainKillsAThousandPackedCreatures)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("worst", Worst);

// The baseline of the same run: the same 1,000 kills struck one by one through the sniper's hit
// path, without the relic, so the chain's own share shows beside the kill path it drives.
void BM_ThousandDirectKillsBaseline(benchmark::State& state) {
    Field f;
    const Engine::Vector2 corner = f.origin + Engine::Vector2{2500.0f, -320.0f};
    TrainCarriage* carriage = f.match->PlaceCarriage("sniper", 1, corner + Engine::Vector2{0.0f, -400.0f});
    DefensiveCarriage* sniper = carriage ? carriage->DefCarriage() : nullptr;
    if (!sniper) {
        state.SkipWithError("no arena");
        return;
    }
    sniper->CriticalStrikeChance = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Creature*> pack;
        for (int i = 0; i < 1000; ++i)
            pack.push_back(f.match->PlaceCreature(corner + Engine::Vector2{20.0f * static_cast<float>(i % 32), 20.0f * static_cast<float>(i / 32)},
                                                  CreatureType::Strong, 1.0));
        state.ResumeTiming();
        for (Creature* c : pack)
            if (c) sniper->InflictDamage(c, 6.0);
        state.PauseTiming();
        f.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandDirectKillsBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("worst", Worst);

void BM_NovaOverTwoThousandCreatures(benchmark::State& state) {
    Field f;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-700.0f, 700.0f);
    std::vector<Creature*> crowd;
    while (crowd.size() < 2000) {
        const Engine::Vector2 offset{coord(random), coord(random)};
        if (offset.LengthSquared() > 990.0f * 990.0f) continue;
        crowd.push_back(f.match->PlaceCreature(f.origin + offset, CreatureType::Strong, 1e15));
    }
    // The damage base: a weak creature out of the nova's reach.
    f.match->PlaceCreature(f.origin + Engine::Vector2{1500.0f, 0.0f}, CreatureType::Weak, 50.0);
    f.match->Step();
    std::int64_t pushed = 0;
    for (auto _ : state) {
        PhoenixFeatherRelic::ActivateNova();
        state.PauseTiming();
        for (Creature* c : crowd) pushed += c && c->GetState() == CreatureState::Knockback && c->Health < c->MaxHealth ? 1 : 0;
        for (Creature* c : crowd)
            if (c) c->Health = c->MaxHealth;
        f.Settle();
        state.ResumeTiming();
    }
    state.counters["pushed_per_nova"] = double(pushed) / double(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_NovaOverTwoThousandCreatures)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("worst", Worst);

} // namespace
