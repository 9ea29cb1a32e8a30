// The whole-map attacks of the area carriages over a late-game crowd of 2,000 creatures spread
// over the field: one attack of a star-20 curse (goal 0.5 ms), once on a crowd its earlier
// attacks have already cursed (its curses last 77 s against an attack every 0.26 s, so this is
// what it meets nearly always) and once on a fresh crowd that every creature gets a curse from;
// and one tick of a star-20 elementalist's whole-map field (goal 1 ms), fire (damage only) and
// ice (damage and the freeze test, the crowd already frozen as it is after the first tick).
// Creatures never die. Medians of three runs, with the worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ElementalistProjectile.h"
#include "GameObjects/Train/Carriages/Curse.h"
#include "GameObjects/Train/Carriages/Elementalist.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Crowd = 2000;

struct Crowded {
    std::unique_ptr<MatchHarness> match;
    std::vector<Creature*> creatures;

    Crowded() {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coord(-800.0f, 800.0f);
        for (int i = 0; i < Crowd; ++i)
            creatures.push_back(match->PlaceCreature(origin + Engine::Vector2{coord(random), coord(random)},
                                                     i % 7 == 0 ? CreatureType::Strong : CreatureType::Weak, 1e15));
        match->Step();
    }
    ~Crowded() { Log::Enabled = true; }

    template <class T>
    T* Weapon(const char* key) {
        // Far off the crowd, so that it never attacks on its own during the frames run here.
        TrainCarriage* carriage = match->PlaceCarriage(key, 20, {-20000.0f, -20000.0f});
        auto* unit = carriage ? dynamic_cast<T*>(carriage->DefCarriage()) : nullptr;
        if (unit) unit->SetAttackSpeed(0.0001);
        return unit;
    }
};

double Worst(const std::vector<double>& runs) { return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end()); }

void BM_CurseHitEveryoneAttackOnACursedCrowd(benchmark::State& state) {
    Crowded arena;
    Curse* curse = arena.Weapon<Curse>("curse");
    if (!curse || !curse->HitEveryone) {
        state.SkipWithError("no star-20 curse");
        return;
    }
    curse->FireNoTarget();
    for (auto _ : state) curse->FireNoTarget();
}
BENCHMARK(BM_CurseHitEveryoneAttackOnACursedCrowd)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3)->ComputeStatistics("worst", Worst);

void BM_CurseHitEveryoneAttackOnAFreshCrowd(benchmark::State& state) {
    Crowded arena;
    Curse* curse = arena.Weapon<Curse>("curse");
    if (!curse || !curse->HitEveryone) {
        state.SkipWithError("no star-20 curse");
        return;
    }
    const Debuff::SourceRef source(curse);
    for (auto _ : state) {
        curse->FireNoTarget();
        state.PauseTiming();
        for (Creature* creature : arena.creatures) creature->RemoveDebuffsFromSource(source);
        arena.match->Step(); // the lifted curses are freed at the end of a frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CurseHitEveryoneAttackOnAFreshCrowd)->Unit(benchmark::kMicrosecond)->Iterations(50)->Repetitions(3)->ComputeStatistics("worst", Worst);

void FieldTick(benchmark::State& state, ElementalistProjectile::ElementalType element) {
    Crowded arena;
    Elementalist* elementalist = arena.Weapon<Elementalist>("elementalist");
    auto layout = Global::Resources().GetAs<Engine::Layout>(ElementalistProjectile::LayoutPath);
    if (!elementalist || !elementalist->FullMap || !layout) {
        state.SkipWithError("no star-20 elementalist");
        return;
    }
    std::unique_ptr<ElementalistProjectile> field = layout->InstantiateAs<ElementalistProjectile>();
    field->Element = element;
    field->Duration = 12 * ElementalistProjectile::SecondsPerLoop;
    const std::vector<CreatureRef> none;
    elementalist->OnFieldTick(none, field.get());
    for (auto _ : state) elementalist->OnFieldTick(none, field.get());
}

void BM_ElementalistFullMapFireTick(benchmark::State& state) { FieldTick(state, ElementalistProjectile::ElementalType::Fire); }
BENCHMARK(BM_ElementalistFullMapFireTick)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3)->ComputeStatistics("worst", Worst);

void BM_ElementalistFullMapIceTick(benchmark::State& state) { FieldTick(state, ElementalistProjectile::ElementalType::Ice); }
BENCHMARK(BM_ElementalistFullMapIceTick)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3)->ComputeStatistics("worst", Worst);

} // namespace
