// A copy check of the ten shooting carriage kinds' star scaling: their records at star 2 (boons at
// level 0), built through each kind's real unit, must add up to totals worked out once by hand
// from the scaling table and the catalogue rows (m = 1.67f at star 2, n = 1 for the cannon, the
// grenade and the life kinds). A wrong factor, a swapped m and n or a kind that falls back to the
// plain weapon unit moves a total.
#include <gtest/gtest.h>

#include <string>

#include "GameObjects/Train/CarriageDetails.h"

namespace {

TEST(ShootingCarriageTable, StarTwoRecordsAddUpToTheTotalsOfTheScalingTable) {
    const char* const keys[] = {"bazooka",  "boomerang", "bounty_hunter", "cannon",  "freezing",
                                "grenade",  "life",      "mecha_hunter",  "missile", "slime"};
    double damage = 0.0;
    double area = 0.0;
    double range = 0.0;
    for (const char* key : keys) {
        const CarriageDetails record = CarriageDetails::FromKey(key, 2);
        SCOPED_TRACE(key);
        EXPECT_EQ(record.StarLevel, 2);
        damage += record.Damage;
        area += record.AreaOfEffect;
        range += record.MaxRange;
    }
    EXPECT_NEAR(damage, 1290.6265, 1290.6265 * 1e-6);
    EXPECT_NEAR(area, 1388.2550, 1388.2550 * 1e-6);
    EXPECT_NEAR(range, 6691.7970, 6691.7970 * 1e-6);
}

} // namespace
