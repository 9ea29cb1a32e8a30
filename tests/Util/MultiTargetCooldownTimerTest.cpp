// Per-id cooldowns: when the end event comes, what is still on cooldown afterwards in each
// mode, restarts, removal from inside the handler, and game time.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Util/MultiTargetCooldownTimer.h"

// Two ids run on staggered clocks: 5 starts at 0 and 9 at 0.2, so with 0.44 each they are due at
// 0.44 and 0.64. The first check falls at 0.45, between the two.
TEST(MultiTargetCooldownTimer, RepeatingIdsStayUntilRemovedAndEndOnce) {
    MultiTargetCooldownTimer t;
    t.cooldown_time = 0.44;
    std::vector<std::int64_t> ended;
    t.cooldown_ended.Connect([&](std::int64_t id) { ended.push_back(id); });
    t.add_id(5);
    t.Advance(0.2);
    t.add_id(9);
    EXPECT_TRUE(t.is_on_cooldown(5));
    EXPECT_FALSE(t.is_on_cooldown(6));
    t.Advance(0.25); // 5 ends at 0.45
    EXPECT_EQ(ended, (std::vector<std::int64_t>{5}));
    EXPECT_TRUE(t.is_on_cooldown(5)) << "a repeating id waits for remove_id";
    t.Advance(5.0);
    EXPECT_EQ(ended, (std::vector<std::int64_t>{5, 9})) << "one event per cooldown";
    t.remove_id(5);
    EXPECT_FALSE(t.is_on_cooldown(5));
    EXPECT_TRUE(t.is_on_cooldown(9));
    // An id whose end was already reported can be added again and gets the full 0.44: after 0.43
    // it is still running, and 0.02 more carries it past.
    t.add_id(9); // starts over
    t.Advance(0.43);
    EXPECT_EQ(ended.size(), 2u);
    t.Advance(0.02);
    EXPECT_EQ(ended, (std::vector<std::int64_t>{5, 9, 9}));
}

TEST(MultiTargetCooldownTimer, OneShotIdsFallOffAndHandlersMayChangeTheSet) {
    Engine::SceneTree tree;
    auto* t = tree.GetRoot()->AddNew<MultiTargetCooldownTimer>();
    t->one_shot = true;
    t->cooldown_time = 1.0;
    std::vector<std::int64_t> ended;
    // Both ids run out in the same step. Removing 2 while 1 is being reported does not withhold
    // the event of 2, and in this mode an id is already off cooldown when its handler runs.
    t->cooldown_ended.Connect([&](std::int64_t id) {
        ended.push_back(id);
        EXPECT_FALSE(t->is_on_cooldown(id));
        if (id == 1 && ended.size() == 1) t->add_id(1); // strike again at once: a new cooldown
        t->remove_id(2);
    });
    t->add_id(1);
    t->add_id(2);
    tree.SetTimeScale(4.0);
    tree.Step(0.2); // 0.8 s of game time
    EXPECT_TRUE(ended.empty());
    tree.Step(0.05);
    EXPECT_EQ(ended, (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(t->is_on_cooldown(1));
    EXPECT_FALSE(t->is_on_cooldown(2));
    tree.SetPaused(true);
    tree.Step(10.0);
    EXPECT_TRUE(t->is_on_cooldown(1)) << "no game time passes while paused";
    tree.SetPaused(false);
    // 0.25 at scale 4 is exactly the 1.0 that id 1 needs. Its second end does not add it again,
    // because the list then holds more than one entry.
    tree.Step(0.25);
    EXPECT_FALSE(t->is_on_cooldown(1));
    EXPECT_EQ(ended.size(), 3u);
}

TEST(MultiTargetCooldownTimer, RefusesANonPositiveCooldown) {
    MultiTargetCooldownTimer t;
    t.cooldown_time = 0.0;
    t.add_id(3);
    EXPECT_FALSE(t.is_on_cooldown(3));
}
