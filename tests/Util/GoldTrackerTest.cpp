// The gold-per-minute meter: empty state, the steady rate once the window is full, the
// short-life divisor, old gold leaving the window, refused amounts.
#include <gtest/gtest.h>

#include "Global/LogCapture.h"
#include "Util/GoldTracker.h"

TEST(GoldTracker, StartsAtZeroAndMeasuresTheLastMinute) {
    GoldTracker t;
    EXPECT_TRUE(t.GetGoldPerMinute().is_zero());
    t.UpdateGameTime(30.0);
    EXPECT_TRUE(t.GetGoldPerMinute().is_zero());

    // 10 gold every quarter second for two minutes: 2,400 a minute once the window is full.
    for (int i = 0; i < 480; ++i) {
        t.AddGold(10);
        t.UpdateGameTime(0.25);
    }
    // The window is the 59 full seconds before this one, which has just begun.
    EXPECT_EQ(t.GetGoldPerMinute().to_string(), "2400");

    t.AddGoldLargeNumber(LargeNumber::from_string("5900000000000000000000"));
    EXPECT_EQ(t.GetGoldPerMinute().to_string(), "6000000000000000002400");
    t.UpdateGameTime(59.5);
    EXPECT_FALSE(t.GetGoldPerMinute().is_zero());
    t.UpdateGameTime(1.0);
    EXPECT_TRUE(t.GetGoldPerMinute().is_zero()) << "everything left the window";
}

TEST(GoldTracker, EarlyRatesUseTheTimeCoveredButAtLeastTenSeconds) {
    GoldTracker t;
    t.AddGold(100);
    t.UpdateGameTime(2.0);
    EXPECT_EQ(t.GetGoldPerMinute(), LargeNumber::from_int(600)) << t.GetGoldPerMinute().to_string() << "100 over the 10-second minimum";
    t.UpdateGameTime(18.0);
    EXPECT_EQ(t.GetGoldPerMinute(), LargeNumber::from_int(300)) << "100 over 20 s";

    LogCapture log;
    t.AddGold(-5);
    t.AddGoldLargeNumber(LargeNumber::from_int(-5));
    EXPECT_EQ(t.GetGoldPerMinute(), LargeNumber::from_int(300));
    EXPECT_EQ(log.Count("[ERR][GoldTracker]: "), 2);
}
