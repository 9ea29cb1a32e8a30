// One refresh of the damage meter with 60 rows: the sort, the row updates and the layout pass
// after them (goal: 0.2 ms). The carriages are weapon units of the match harness that have each
// struck a tough creature with a different amount, so the damages differ and every row moves.
// Baseline in the same run: the layout pass alone. Three runs each; median and worst reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/UI/BoxContainer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Game/DPSMeter.h"

namespace {

struct MeterArena {
    std::unique_ptr<MatchHarness> match;
    DPSMeter* meter = nullptr;
    std::vector<DefensiveCarriage*> units;

    MeterArena() {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        Log::Enabled = false;
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        Creature* target = match->PlaceCreature(origin + Engine::Vector2{0.0f, 200.0f}, CreatureType::Strong, 1e300);
        const char* keys[] = {"sniper", "cannon", "machine_gun"};
        meter = match->Scene()->dps_meter;
        meter->Clear();
        for (int i = 0; i < 60; ++i) {
            TrainCarriage* carriage = match->PlaceCarriage(keys[i % 3], 1 + i % 4, origin + Engine::Vector2{float(i * 10), 0.0f});
            DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr;
            if (!unit) continue;
            if (target) unit->InflictDamage(target, 1000.0 + 37.0 * ((i * 7) % 60));
            units.push_back(unit);
            meter->AddCarriage(carriage);
        }
        match->Step();
        meter->Show();
    }
    ~MeterArena() { Log::Enabled = true; }
};

double Worst(const std::vector<double>& runs) { return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end()); }

void BM_DpsMeterRefreshSixtyRows(benchmark::State& state) {
    MeterArena a;
    for (auto _ : state) {
        a.meter->RefreshRows();
        a.meter->List()->SortNow();
    }
    state.counters["rows"] = double(a.meter->Rows().size());
}
BENCHMARK(BM_DpsMeterRefreshSixtyRows)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("worst", Worst);

void BM_DpsMeterLayoutOnly(benchmark::State& state) {
    MeterArena a;
    for (auto _ : state) a.meter->List()->SortNow();
}
BENCHMARK(BM_DpsMeterLayoutOnly)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("worst", Worst);

} // namespace
