// The gem pool: the cap of 500 gems out at once, reuse of what comes back, and a gem that
// reports its value once per lease.
#include <gtest/gtest.h>

#include "GameObjects/Items/Gem.h"
#include "Pools/GemPool.h"

TEST(GemPool, LeasesUpToTheCapAndReusesWhatComesBackFresh) {
    GemPool pool;
    Gem* first = pool.Acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPooled());
    first->Value = LargeNumber::from_int(25);
    int reports = 0;
    LargeNumber reported;
    first->Collected.Connect([&](const LargeNumber& value) {
        ++reports;
        reported = value;
    });
    first->Collect();
    first->Collect(); // once per lease
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, LargeNumber::from_int(25));
    // Collecting hands the gem back; the next lease gets it reset.
    EXPECT_EQ(pool.LeasedCount(), 0u);
    Gem* again = pool.Acquire();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->Value.is_zero());
    EXPECT_FALSE(again->IsCollected());
    again->Collect();
    EXPECT_EQ(reports, 2);

    while (pool.LeasedCount() < GemPool::MaxPoolSize) ASSERT_NE(pool.Acquire(), nullptr);
    EXPECT_EQ(pool.Acquire(), nullptr);
    pool.RelinquishAll();
    EXPECT_EQ(pool.LeasedCount(), 0u);
    EXPECT_EQ(pool.IdleCount(), GemPool::MaxPoolSize);
    Gem* stranger = nullptr;
    pool.Release(stranger);
    EXPECT_NE(pool.Acquire(), nullptr);
}
