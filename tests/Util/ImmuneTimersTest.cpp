// A creature's debuff counts: counting, immunity, shown flags, forgetting after 10 s of game
// time (and not while the world is paused), and clear.
#include <gtest/gtest.h>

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
