// The creature pool: kinds filled from the table, the cap and the force flag, refusals and
// reuse of released creatures.
#include <gtest/gtest.h>

#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "Global/LogCapture.h"
#include "Pools/CreaturePool.h"

TEST(CreaturePool, LeasesKindsUpToTheCapUnlessForcedAndReusesWhatComesBack) {
    CreaturePool pool;
    LogCapture log;
    Creature* orc = pool.Acquire("orc");
    ASSERT_NE(orc, nullptr);
    EXPECT_EQ(orc->Key, "orc");
    EXPECT_EQ(orc->MaxHealth, 10.0);
    EXPECT_EQ(orc->MoveSpeed, 50.0);
    EXPECT_TRUE(orc->IsPooled());
    EXPECT_EQ(pool.Acquire("no_such_kind"), nullptr);
    EXPECT_EQ(log.Count("Cannot lease -- no creature kind 'no_such_kind'"), 1);
    Creature* empty = pool.Acquire();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Key.empty());

    // A released creature comes back reset, with the new kind's values.
    orc->Health = 0.0;
    orc->SetArmor(0.5);
    orc->BossSpawnIndex = 4;
    pool.Release(orc);
    pool.Release(orc); // twice changes nothing
    EXPECT_EQ(pool.LeasedCount(), 1u);
    Creature* fairy = pool.Acquire("loot_fairy");
    EXPECT_EQ(fairy, orc);
    EXPECT_EQ(fairy->Health, 2500000.0);
    EXPECT_EQ(fairy->GetArmor(), 0.25);
    EXPECT_EQ(fairy->BossSpawnIndex, -1);
    EXPECT_EQ(fairy->Id, -1);

    while (pool.LeasedCount() < CreaturePool::MaxPoolSize) ASSERT_NE(pool.Acquire("orc"), nullptr);
    EXPECT_EQ(pool.Acquire("orc"), nullptr);
    EXPECT_EQ(log.Count("Cannot lease -- exceeding max pool size of 5000"), 1);
    Creature* boss = pool.Acquire("priest", true);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->Type, CreatureType::Boss);
    EXPECT_EQ(pool.LeasedCount(), CreaturePool::MaxPoolSize + 1);
    Creature other;
    pool.Release(&other); // not of this pool: ignored
    EXPECT_EQ(pool.LeasedCount(), CreaturePool::MaxPoolSize + 1);
}
