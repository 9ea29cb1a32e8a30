// A creature's debuff counts: counting, immunity, shown flags, forgetting after 10 s of game
// time (and not while the world is paused), and clear.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Util/ImmuneTimers.h"

namespace {
constexpr int Displace = 3;
constexpr int Knockback = 4;
} // namespace

TEST(ImmuneTimers, CountsPerKindAndImmunityRefuses) {
    ImmuneTimers t;
    EXPECT_EQ(t.number_of_debuffs_until_immune, 3);
    EXPECT_EQ(t.apply_debuff(Knockback), 1);
    EXPECT_EQ(t.apply_debuff(Knockback), 2);
    EXPECT_EQ(t.apply_debuff(Displace), 1);
    EXPECT_EQ(t.get_debuff_count(Knockback), 2);
    EXPECT_EQ(t.get_debuff_count(7), 0);

    t.make_immune(Knockback);
    EXPECT_EQ(t.apply_debuff(Knockback), 0);
    EXPECT_EQ(t.apply_debuff(Displace), 2) << "immunity is per kind";

    EXPECT_FALSE(t.get_showed(Knockback));
    t.set_showed(Knockback, true);
    EXPECT_TRUE(t.get_showed(Knockback));
    EXPECT_FALSE(t.get_showed(Displace));

    t.clear();
    EXPECT_EQ(t.get_debuff_count(Displace), 0);
    EXPECT_FALSE(t.get_showed(Knockback));
    EXPECT_EQ(t.apply_debuff(Knockback), 1) << "clear forgets the immunity";
    EXPECT_EQ(t.apply_debuff(-1), 0);
    EXPECT_EQ(t.apply_debuff(ImmuneTimers::MaxKinds), 0);
}

TEST(ImmuneTimers, CountsFallBackAfterTenSecondsOfGameTime) {
    Engine::SceneTree tree;
    tree.SetTimeScale(2.0);
    auto* t = tree.GetRoot()->AddNew<ImmuneTimers>();
    t->make_immune(Displace);
    t->set_showed(Knockback, true);
    t->apply_debuff(Knockback);
    t->apply_debuff(Knockback);
    for (int i = 0; i < 4; ++i) tree.Step(1.0); // 8 s of game time
    EXPECT_EQ(t->apply_debuff(Knockback), 3) << "each application restarts the wait";
    tree.Step(4.9);                             // 9.8 s since the last one
    EXPECT_EQ(t->get_debuff_count(Knockback), 3);
    tree.SetPaused(true);
    tree.Step(100.0);
    EXPECT_EQ(t->get_debuff_count(Knockback), 3) << "a paused world does not forget";
    tree.SetPaused(false);
    tree.Step(0.1);
    EXPECT_EQ(t->get_debuff_count(Knockback), 0);
    EXPECT_TRUE(t->get_showed(Knockback)) << "shown flags outlive the count";
    EXPECT_EQ(t->apply_debuff(Displace), 0) << "immunity outlives the count";
    EXPECT_EQ(t->apply_debuff(Knockback), 1);
}

// Each kind forgets on its own clock; the counter runs while any kind still counts, stops with
// the last, and starts again for a kind counted after it forgot (the highest kind included).
TEST(ImmuneTimers, EachKindForgetsOnItsOwnAndTheCounterStopsWithTheLast) {
    Engine::SceneTree tree;
    auto* t = tree.GetRoot()->AddNew<ImmuneTimers>();
    constexpr int Highest = ImmuneTimers::MaxKinds - 1;
    t->apply_debuff(Knockback);
    tree.Step(4.0);
    t->apply_debuff(Displace);
    t->apply_debuff(Highest);
    tree.Step(5.0);
    t->apply_debuff(Highest);
    struct Check {
        double step;
        int knockback, displace, highest;
        bool running;
    };
    for (const Check& c : {Check{0.5, 1, 1, 2, true}, Check{0.6, 0, 1, 2, true}, Check{4.0, 0, 0, 2, true},
                           Check{5.0, 0, 0, 0, false}}) {
        tree.Step(c.step);
        EXPECT_EQ(t->get_debuff_count(Knockback), c.knockback) << c.step;
        EXPECT_EQ(t->get_debuff_count(Displace), c.displace) << c.step;
        EXPECT_EQ(t->get_debuff_count(Highest), c.highest) << c.step;
        EXPECT_EQ(t->IsProcessing(), c.running) << c.step;
    }
    EXPECT_EQ(t->apply_debuff(Displace), 1);
    EXPECT_TRUE(t->IsProcessing());
    tree.Step(10.0);
    EXPECT_EQ(t->get_debuff_count(Displace), 0);
    EXPECT_FALSE(t->IsProcessing());
}

namespace {
// The forgetting as first written: each counting kind's wait moved on and checked every frame.
struct KindByKindTimers {
    std::array<int, ImmuneTimers::MaxKinds> count{};
    std::array<double, ImmuneTimers::MaxKinds> idle{};
    std::array<bool, ImmuneTimers::MaxKinds> immune{};
    std::uint64_t counting = 0;
    bool running = false;

    int Apply(int type) {
        if (type < 0 || type >= ImmuneTimers::MaxKinds) return 0;
        idle[type] = 0.0;
        if (immune[type]) return 0;
        counting |= std::uint64_t{1} << type;
        running = true;
        return ++count[type];
    }
    void Advance(double delta) {
        if (!(delta > 0.0)) return;
        for (int type = 0; type < ImmuneTimers::MaxKinds; ++type) {
            if (!(counting >> type & 1)) continue;
            idle[type] += delta;
            if (idle[type] >= ImmuneTimers::ForgetAfterSeconds) {
                count[type] = 0;
                idle[type] = 0.0;
                counting &= ~(std::uint64_t{1} << type);
            }
        }
        if (counting == 0) running = false;
    }
};
} // namespace

// Seeded runs of applications (the table's kinds mostly, high kinds and refused ones too, some
// kinds immune), clears and frame times of every size: at every step each kind's count, and
// whether the timers still run, are those of forgetting kind by kind.
TEST(ImmuneTimers, ForgetsOnTheSameFrameAsForgettingKindByKind) {
    Engine::RandomGenerator steps(2718);
    for (int run = 0; run < 40; ++run) {
        ImmuneTimers t;
        KindByKindTimers expected;
        for (int n = 0; n < 3000; ++n) {
            const std::int64_t what = steps.RandiRange(0, 99);
            if (what < 25) {
                const int type = what < 2 ? static_cast<int>(steps.RandiRange(-2, ImmuneTimers::MaxKinds + 1))
                                 : what < 5 ? static_cast<int>(steps.RandiRange(16, ImmuneTimers::MaxKinds - 1))
                                            : static_cast<int>(steps.RandiRange(0, 9));
                ASSERT_EQ(t.apply_debuff(type), expected.Apply(type)) << "run " << run << " step " << n;
            } else if (what < 26) {
                const int type = static_cast<int>(steps.RandiRange(0, 9));
                t.make_immune(type);
                expected.immune[type] = true;
            } else if (what < 27 && steps.RandiRange(0, 9) == 0) {
                t.clear();
                expected = KindByKindTimers{};
            } else {
                const std::int64_t size = steps.RandiRange(0, 19);
                const double delta = size < 12   ? 1.0 / 60.0
                                     : size < 17 ? steps.RandfRange(0.0, 0.5)
                                     : size < 18 ? steps.RandfRange(-0.1, 0.0)
                                     : size < 19 ? 0.0
                                                 : steps.RandfRange(3.0, 12.0);
                t.Advance(delta);
                expected.Advance(delta);
            }
            for (int type = 0; type < ImmuneTimers::MaxKinds; ++type)
                ASSERT_EQ(t.get_debuff_count(type), expected.count[type]) << "run " << run << " step " << n << " kind " << type;
            ASSERT_EQ(t.IsProcessing(), expected.running) << "run " << run << " step " << n;
        }
    }
}
