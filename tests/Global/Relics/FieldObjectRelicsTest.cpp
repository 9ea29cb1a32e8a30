// The thin relics the beam, chain, disc and saw objects read: neutral without the relic bar or
// the relic, the held copies and the count-scaled values with it.
#include <gtest/gtest.h>

#include "Global/Relics/ChargedDiscsRelic.h"
#include "Global/Relics/ElectricCoilRelic.h"
#include "Global/Relics/RustyBladesRelic.h"
#include "Global/Relics/SpinningBeamsRelic.h"
#include "Global/Relics/StaticDischargeRelic.h"
#include "Global/Global.h"
#include "Support/HeldRelics.h"

// With the global relic pointer null there is no bar to ask, so ownership has to come back false
// and a held count zero. The carriages can then read these relics outside a run.
TEST(FieldObjectRelics, NeutralWithoutARelicBar) {
    Global::SetRelics(nullptr);
    EXPECT_FALSE(ChargedDiscsRelic::IsOwned());
    EXPECT_FALSE(StaticDischargeRelic::IsOwned());
    EXPECT_FALSE(ElectricCoilRelic::IsOwned());
    EXPECT_EQ(SpinningBeamsRelic::HeldCount(), 0);
    EXPECT_EQ(RustyBladesRelic::HeldCount(), 0);
}

// One bar lives through the whole test and relics are added step by step, so each expectation
// depends on the holds made above it.
TEST(FieldObjectRelics, OwnershipAndHeldCopiesFollowTheBar) {
    HeldRelics held;
    EXPECT_FALSE(ChargedDiscsRelic::IsOwned());
    EXPECT_EQ(SpinningBeamsRelic::HeldCount(), 0);

    ASSERT_TRUE(held.Hold("charged_discs"));
    ASSERT_TRUE(held.Hold("static_discharge"));
    EXPECT_TRUE(ChargedDiscsRelic::IsOwned());
    EXPECT_TRUE(StaticDischargeRelic::IsOwned());

    ASSERT_TRUE(held.Hold("spinning_beams"));
    EXPECT_EQ(SpinningBeamsRelic::HeldCount(), 1);
    ASSERT_TRUE(held.Hold("spinning_beams"));
    EXPECT_EQ(SpinningBeamsRelic::HeldCount(), 2);
    // The result of this third hold is left unchecked on purpose of the count: whatever it
    // answers, the count must stay at two.
    held.Hold("spinning_beams");
    EXPECT_EQ(SpinningBeamsRelic::HeldCount(), 2) << "held at most twice";

    // The key differs from the class name: RustyBladesRelic counts the copies held under
    // "sharpened_blades".
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(held.Hold("sharpened_blades"));
    EXPECT_EQ(RustyBladesRelic::HeldCount(), 3);
}

// A count of 0 reads as one copy. Bleeds are 3 per copy and blades one per copy, while the
// interval halves from 2.0 to 1.0 to 0.5 and then stays there: 5 copies give 15 bleeds, 5 blades
// and still 0.5 seconds.
TEST(FieldObjectRelics, SharpenedBladesValuesByCount) {
    struct Case {
        std::int64_t count;
        std::int64_t bleeds;
        double interval;
        std::int64_t blades;
    };
    for (const Case c : {Case{0, 3, 2.0, 1}, Case{1, 3, 2.0, 1}, Case{2, 6, 1.0, 2}, Case{3, 9, 0.5, 3},
                         Case{5, 15, 0.5, 5}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(RustyBladesRelic::GetNumberOfBleedsApplied(c.count), c.bleeds);
        EXPECT_DOUBLE_EQ(RustyBladesRelic::GetBladeAttackSpeedSeconds(c.count), c.interval);
        EXPECT_EQ(RustyBladesRelic::GetNumberOfBladesFired(c.count), c.blades);
    }
}
