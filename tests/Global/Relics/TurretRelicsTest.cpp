// The figures the turrets and mines read of the turret-offense, combustion and mine-master
// relics: neutral without the relic (and without a match), growing with the held stacks.
#include <gtest/gtest.h>

#include "Global/Relics/CombustionRelic.h"
#include "Global/Relics/MineMasterRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/TurretOffenseRelic.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

// A plain TEST, so no fixture builds a scene first and the static getters have to answer on their
// own.
TEST(TurretRelicValues, NeutralWithoutAMatch) {
    EXPECT_EQ(TurretOffenseRelic::GetTurretBonusDamagePercent(), 0.0);
    EXPECT_EQ(TurretOffenseRelic::GetAreaOfEffect(), 0.0);
    EXPECT_EQ(TurretOffenseRelic::GetIncreasedDamagePercentTaken(), 0.0);
    EXPECT_EQ(CombustionRelic::GetBonusDamagePercent(), 0.0);
    EXPECT_EQ(MineMasterRelic::HeldNumberOfExplosions(), 0);
}

class TurretRelics : public QuietFieldMatchTest {};

TEST_F(TurretRelics, ValuesByHeldStacks) {
    struct Case {
        int stacks;
        double bonus;
        double area;
        double combustion;
        // One less than the held stacks: 1 stack gives 0 extra explosions and 3 give 2, so a 0
        // here does not mean the relic is missing.
        std::int64_t extra_explosions;
    };
    RelicManager& bar = *scene->relic_manager;
    // Carried across the cases, so a case adds just the copies it lacks: going from 2 to 3 stacks
    // adds one of each stacking relic. The cases must therefore stay in rising order, as nothing
    // is removed.
    int held = 0;
    for (const Case& c : {Case{0, 0.0, 0.0, 0.0, 0}, Case{1, 0.15, 350.0, 0.25, 0}, Case{2, 0.25, 450.0, 0.25, 1},
                          Case{3, 0.35, 550.0, 0.25, 2}}) {
        SCOPED_TRACE(c.stacks);
        // Combustion is held once; the other two stack.
        for (; held < c.stacks; ++held) {
            ASSERT_TRUE(bar.AddRelic(TurretOffenseRelic::Key));
            ASSERT_TRUE(bar.AddRelic(MineMasterRelic::Key));
            if (held == 0) {
                ASSERT_TRUE(bar.AddRelic(CombustionRelic::Key));
            }
        }
        EXPECT_NEAR(TurretOffenseRelic::GetTurretBonusDamagePercent(), c.bonus, 1e-12);
        // Shares the bonus column with the damage figure above, so the two must grow alike: 0.15,
        // 0.25, 0.35.
        EXPECT_NEAR(TurretOffenseRelic::GetIncreasedDamagePercentTaken(), c.bonus, 1e-12);
        EXPECT_NEAR(TurretOffenseRelic::GetAreaOfEffect(), c.area, 1e-9);
        EXPECT_EQ(CombustionRelic::GetBonusDamagePercent(), c.combustion);
        EXPECT_EQ(MineMasterRelic::HeldNumberOfExplosions(), c.extra_explosions);
    }
}

} // namespace
