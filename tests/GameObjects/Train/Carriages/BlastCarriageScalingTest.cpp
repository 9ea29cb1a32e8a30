// The star-2 records of the bazooka, boomerang, cannon, freezing and grenade kinds, built outside
// a run as the collection and the chest cards build them, against figures worked out by hand
// from each kind's scaling rule and catalogue row (m = 1.67 as a 32-bit real for the kinds on the
// star table, n = 1 for the cannon and the grenade); and every one of them draws its effects at
// the player's per-kind opacity.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"

namespace {

TEST(BlastCarriageScalingTest, StarTwoRecords) {
    struct Row {
        const char* key;
        double attack_speed;
        double damage;
        double area;
        double max_range;
    };
    const Row rows[] = {
        {"bazooka", 0.46532999575, 91.8099981546, 348.997496814, 543.821998000},
        {"boomerang", 0.91749998927, 56.0799989700, 0.0, 750.599992275},
        {"cannon", 1.0125, 39.2, 162.5, 554.324997962},
        {"freezing", 0.68821499079, 21.6899996996, 275.249996781, 641.849997640},
        {"grenade", 0.675, 29.4, 202.5, 583.499997854},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const CarriageDetails details = CarriageDetails::FromKey(row.key, 2);
        EXPECT_NEAR(details.AttackSpeed, row.attack_speed, 1e-9);
        EXPECT_NEAR(details.Damage, row.damage, 1e-8);
        EXPECT_NEAR(details.AreaOfEffect, row.area, 1e-8);
        EXPECT_NEAR(details.MaxRange, row.max_range, 1e-8);
    }
}

TEST(BlastCarriageScalingTest, EveryKindHasItsOwnUnitWithConfigurableEffectOpacity) {
    for (const std::string key : {"bazooka", "boomerang", "cannon", "freezing", "grenade"}) {
        SCOPED_TRACE(key);
        std::unique_ptr<TrainCarriage> carriage = TrainDb::CreateCarriage(key);
        ASSERT_NE(carriage, nullptr);
        auto* unit = dynamic_cast<DefensiveCarriage*>(carriage->TopNode());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetName(), TrainDb::ToPascalCase(key));
        EXPECT_TRUE(unit->IsEffectOpacityConfigurable());
    }
}

} // namespace
