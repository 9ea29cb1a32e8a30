// One scenario per merge set in the real match: a carriage of the set's kinds standing on the
// field (off the train) changes when the set's relics are taken or merged, which proves it
// reads them. The effects themselves are the carriages' own tests.
#include <gtest/gtest.h>

#include "GameObjects/Train/Carriages/BountyHunter.h"
#include "GameObjects/Train/Carriages/Chainlit.h"
#include "GameObjects/Train/Carriages/Elementalist.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Relics/CombustionRelic.h"
#include "Global/Relics/FireAndIceRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/StaticDischargeRelic.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

class MergeRelicEffects : public QuietFieldMatchTest {
protected:
    // The cast gives null when the key builds a carriage of another class, so the tests assert the
    // result before they use it.
    template <class Unit>
    Unit* Place(const std::string& key) {
        return dynamic_cast<Unit*>(match->PlaceWeapon(key, 1, {-3000.0f, -3000.0f}));
    }
    bool Take(const std::string& key) { return scene->relic_manager->AddRelic(key); }
};

// The first step lets the carriage settle without the relic, which makes the damage read after it
// a fair baseline. The relic is taken next, and a second step is needed before the carriage shows
// the change. The other scenarios follow the same order.
TEST_F(MergeRelicEffects, StaticDischargeTurnsTheChainIntoItsHarderStaticMode) {
    Chainlit* chain = Place<Chainlit>("chainlit");
    ASSERT_NE(chain, nullptr);
    match->Step();
    ASSERT_FALSE(chain->StaticShockMode());
    const double plain = chain->Damage();
    ASSERT_TRUE(Take(StaticDischargeRelic::Key));
    match->Step();
    EXPECT_TRUE(chain->StaticShockMode());
    // The static mode trades its bounces for damage: none are left, and the hit grows by the
    // relic's share.
    EXPECT_EQ(chain->Bounces, 0);
    EXPECT_NEAR(chain->Damage(), plain * (1.0 + StaticDischargeRelic::DamageIncrease), 1e-9);
}

TEST_F(MergeRelicEffects, CombustionRaisesTheFlamethrowersDamageByAQuarter) {
    DefensiveCarriage* flame = match->PlaceWeapon("flamethrower", 1, {-3000.0f, -3000.0f});
    ASSERT_NE(flame, nullptr);
    match->Step();
    const double plain = flame->Damage();
    ASSERT_TRUE(Take(CombustionRelic::Key));
    match->Step();
    EXPECT_NEAR(flame->Damage(), plain * (1.0 + CombustionRelic::BonusDamagePercent), 1e-9);
}

TEST_F(MergeRelicEffects, DualWieldAndPenetratingBulletsArmTheBountyHunter) {
    BountyHunter* hunter = Place<BountyHunter>("bounty_hunter");
    ASSERT_NE(hunter, nullptr);
    match->Step();
    ASSERT_FALSE(hunter->DualWielding);
    ASSERT_EQ(hunter->NumberOfEnemiesToPenetrate, 0);
    ASSERT_TRUE(Take("dual_wield"));
    ASSERT_TRUE(Take("penetrating_bullets"));
    match->Step();
    EXPECT_TRUE(hunter->DualWielding);
    // One stack of penetrating bullets pierces two enemies, so the count goes from 0 straight to
    // 2.
    EXPECT_EQ(hunter->NumberOfEnemiesToPenetrate, 2);
}

TEST_F(MergeRelicEffects, TheMergedFireAndIceMakesTheElementalistAlternateOverAWiderArea) {
    Elementalist* caster = Place<Elementalist>("elementalist");
    ASSERT_NE(caster, nullptr);
    match->Step();
    const double area = caster->AreaOfEffect();
    // Taking both ingredients makes the set complete, but the merge runs with the frame. The
    // single step below therefore has to cover the merge and the caster reading its result.
    ASSERT_TRUE(Take("elementalist_fire"));
    ASSERT_TRUE(Take("elementalist_ice"));
    match->Step();
    ASSERT_TRUE(scene->relic_manager->Has(FireAndIceRelic::Key));
    EXPECT_TRUE(caster->CombinedRelicActive);
    // The merge takes the two ingredients off the bar, so their own flags must be down while the
    // combined one is up. A caster that kept either flag would count an effect twice.
    EXPECT_FALSE(caster->FireRelicActive);
    EXPECT_FALSE(caster->IceRelicActive);
    // The area grows by addition, a flat 1.0 plus the relic's bonus, and not by a factor as the
    // damage does in the tests above.
    EXPECT_NEAR(caster->AreaOfEffect(), area + 1.0 + FireAndIceRelic::BonusAreaOfEffect, 1e-9);
}

} // namespace
