// The creatures' damage path, through the match harness on a quiet field:
// - BM_TwoThousandCreaturesDebuffFrame: one frame of debuff updates for 2,000 creatures with two
//   debuffs each (a slow easing off over its time and a bleed ticking once a second through the
//   intake). Goal: under 0.15 ms, the debuffs' share of the 3 ms late-game frame.
//   BM_TwoThousandCreaturesCurseFrame is the baseline in the same run: two curses each, which
//   only count their time.
// - BM_InflictDamageMix: hits of 1,000 at a time on 300 creatures, a third armoured, a third with
//   shield pips (put back between rounds, untimed) and a third bosses whose hits go to the damage
//   reports, from six sources. "time_per_hit" is the intake's time per call. Goal: 10^6 hits under
//   100 ms (100 ns a hit), no allocation. BM_InflictDamagePlain is the baseline: plain hits on
//   unarmoured weak creatures.
// "allocs_per_..." counts heap allocations inside the timed part; goal 0.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/DamageSourceKey.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Global/Objects/Debuff.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"

namespace {

constexpr double Frame = 1.0 / 60.0;

struct Field {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;

    Field() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        scene = match->Scene();
    }
    ~Field() {
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
    // Creatures standing in a ring far from the objective, ready to fight.
    std::vector<Creature*> Ring(int count, const char* key, CreatureType type, double health, double radius) {
        std::vector<Creature*> out;
        const Engine::Vector2 centre = GameScene::GetObjectivePosition();
        for (int i = 0; i < count; ++i) {
            const double angle = 6.283185307 * i / count;
            const Engine::Vector2 at = centre + Engine::Vector2{float(std::cos(angle) * radius), float(std::sin(angle) * radius)};
            Creature* c = match->Spawn(key, type, at, health);
            if (!c) continue;
            c->MoveSpeed = 0.0;
            c->RecalculateDirectionSpeed();
            c->SetArmor(0.0);
            c->SetShield(0);
            out.push_back(c);
        }
        match->Step(2);
        return out;
    }
};

// One match for every benchmark here: a second harness in the same process would take the
// match's registry slots from the first.
Field& TheField() {
    static Field field;
    return field;
}

struct DebuffField {
    std::vector<Creature*> slowed, cursed;
    std::vector<Debuff*> slowDebuffs, curseDebuffs;
    DebuffField() {
        Field& f = TheField();
        slowed = f.Ring(2000, "orc", CreatureType::Weak, 1e12, 1100.0);
        for (Creature* c : slowed) {
            c->ApplyDebuff(Debuff::Slowed, {{"TimeToExpireSecs", 1e9}, {"SpeedReductionPercentStart", 0.5},
                                            {"SpeedReductionPercentEnd", 0.1}});
            c->ApplyBleed(10);
            for (Debuff* d : c->Debuffs) slowDebuffs.push_back(d);
        }
        cursed = f.Ring(2000, "orc", CreatureType::Weak, 1e12, 1300.0);
        for (Creature* c : cursed) {
            c->ApplyDebuff(Debuff::Cursed, {{"TimeToExpireSecs", 1e9}});
            c->ApplyDebuff(Debuff::Cursed, {{"TimeToExpireSecs", 1e9}, {"DamageIncreasePercent", 0.2}});
            for (Debuff* d : c->Debuffs) curseDebuffs.push_back(d);
        }
        // Neither runs out during the measurement.
        for (Debuff* d : slowDebuffs) d->TimeToExpireSecs = 1e9;
    }
};

DebuffField& TheDebuffField() {
    static DebuffField field;
    return field;
}

void RunDebuffFrames(benchmark::State& state, const std::vector<Debuff*>& debuffs, std::size_t expected) {
    if (debuffs.size() < expected) {
        state.SkipWithError("the debuffs could not be put on");
        return;
    }
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // A bleed takes a share of the maximum health a second: every 100 s (untimed) the
        // creatures are healed, so none dies during the measurement.
        if (frames % 6000 == 5999) {
            state.PauseTiming();
            for (Debuff* d : debuffs)
                if (Creature* c = d->GetCreature()) c->Health = c->MaxHealth;
            state.ResumeTiming();
        }
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (Debuff* d : debuffs) d->Advance(Frame);
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(frames > 0 ? double(allocations) / double(frames) : 0.0);
}

void BM_TwoThousandCreaturesDebuffFrame(benchmark::State& state) {
    DebuffField& f = TheDebuffField();
    RunDebuffFrames(state, f.slowDebuffs, 4000);
}
BENCHMARK(BM_TwoThousandCreaturesDebuffFrame)->Unit(benchmark::kMicrosecond);

void BM_TwoThousandCreaturesCurseFrame(benchmark::State& state) {
    DebuffField& f = TheDebuffField();
    RunDebuffFrames(state, f.curseDebuffs, 4000);
}
BENCHMARK(BM_TwoThousandCreaturesCurseFrame)->Unit(benchmark::kMicrosecond);

struct HitField {
    std::vector<Creature*> armoured, shielded, bosses, plain;
    std::array<DamageSourceKey, 6> sources{DamageSourceKey("machine_gun"), DamageSourceKey("sniper"),
                                           DamageSourceKey("cannon"),      DamageSourceKey("<relic:thorns>"),
                                           DamageSourceKey("<burn>"),      DamageSourceKey("air_support")};
    HitField() {
        Field& f = TheField();
        armoured = f.Ring(100, "orc", CreatureType::Weak, 1e15, 1500.0);
        for (Creature* c : armoured) c->SetArmor(0.3);
        shielded = f.Ring(100, "orc", CreatureType::Weak, 1e15, 1600.0);
        bosses = f.Ring(100, "priest", CreatureType::Boss, 1e15, 1700.0);
        plain = f.Ring(300, "orc", CreatureType::Weak, 1e15, 1800.0);
        Refill();
    }
    void Refill() {
        for (Creature* c : shielded) {
            c->SetShield(3);
            c->ShieldSources.clear();
        }
    }
};

HitField& TheHitField() {
    static HitField field;
    return field;
}

constexpr int HitsPerRound = 1000;

void BM_InflictDamageMix(benchmark::State& state) {
    HitField& f = TheHitField();
    if (f.armoured.size() < 100 || f.shielded.size() < 100 || f.bosses.size() < 100) {
        state.SkipWithError("the field could not be filled");
        return;
    }
    std::vector<Creature*> targets;
    for (std::size_t i = 0; i < 100; ++i) {
        targets.push_back(f.armoured[i]);
        targets.push_back(f.shielded[i]);
        targets.push_back(f.bosses[i]);
    }
    std::uint64_t allocations = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Refill();
        state.ResumeTiming();
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (int i = 0; i < HitsPerRound; ++i) {
            Creature* c = targets[static_cast<std::size_t>(i) % targets.size()];
            benchmark::DoNotOptimize(c->InflictDamage(5.0 + (i & 7), (i & 15) == 0, {}, f.sources[static_cast<std::size_t>(i) % 6]));
        }
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        hits += HitsPerRound;
    }
    state.counters["time_per_hit"] = benchmark::Counter(double(hits), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_hit"] = benchmark::Counter(hits > 0 ? double(allocations) / double(hits) : 0.0);
}
BENCHMARK(BM_InflictDamageMix)->Unit(benchmark::kMicrosecond);

void BM_InflictDamagePlain(benchmark::State& state) {
    HitField& f = TheHitField();
    if (f.plain.size() < 300) {
        state.SkipWithError("the field could not be filled");
        return;
    }
    std::uint64_t allocations = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming(); // as the mix does, so both pay the same
        state.ResumeTiming();
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (int i = 0; i < HitsPerRound; ++i) {
            Creature* c = f.plain[static_cast<std::size_t>(i) % f.plain.size()];
            benchmark::DoNotOptimize(c->InflictDamage(5.0 + (i & 7), false, {}, f.sources[0]));
        }
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        hits += HitsPerRound;
    }
    state.counters["time_per_hit"] = benchmark::Counter(double(hits), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_hit"] = benchmark::Counter(hits > 0 ? double(allocations) / double(hits) : 0.0);
}
BENCHMARK(BM_InflictDamagePlain)->Unit(benchmark::kMicrosecond);

} // namespace
