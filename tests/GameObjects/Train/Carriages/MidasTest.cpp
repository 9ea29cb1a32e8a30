// The Midas: its gold table, the first touch one cooldown after entering, the gold of a
// critical touch or a kill, the midas-touch relic's pace and gem growth, and the piggy bank.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "Engine/Core/Random.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Carriages/Midas.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/GameVars.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

// GoogleTest finds this by argument-dependent lookup and prints readable numbers in failures. It
// has to stay outside the unnamed namespace below for that lookup to reach it.
inline void PrintTo(const LargeNumber& number, std::ostream* os) { *os << number.to_string(); }

namespace {

const Engine::Vector2 Origin{3000.0f, 3000.0f};

LargeNumber Big(std::int64_t value) { return LargeNumber::from_int(value); }

TEST(MidasGoldTest, TheGoldTableAtItsBreakpoints) {
    const LargeNumber g = Big(10);
    // A gold payment is the sum of both parts; at gem value 10 and star 1 they make 525, the
    // amount the arena tests below expect per critical touch or kill.
    EXPECT_EQ(Midas::GoldLinear(g, 1).add(Midas::GoldExponential(g, 1)), Big(525));
    EXPECT_EQ(Midas::GoldLinear(g, 4), Big(175));      // 10 x 17.5
    EXPECT_EQ(Midas::GoldExponential(g, 2), Big(600)); // 10 x 60
    EXPECT_EQ(Midas::GoldLinear(g, 5), Big(2500));
    EXPECT_EQ(Midas::GoldExponential(g, 5), g.multiply_percent(1500.0 * 2.3 * 2.3 * 2.3 * 2.3));
    // From star 11 the growth is a large number: exact far beyond the 64-bit range.
    const LargeNumber late = Midas::GoldExponential(g, 40);
    EXPECT_GT(late, LargeNumber::from_uint(UINT64_MAX));
    EXPECT_EQ(late, g.multiply(Big(12500).multiply(LargeNumber::from_double(std::pow(5.5, 39.0)))));
}

class MidasArenaTest : public QuietFieldMatchTest {
protected:
    // The gem values are set after the base set-up so that it cannot overwrite them. The total is
    // cached, so it has to be recalculated after the direct writes or payments would use an old
    // value.
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        Engine::RandomGenerator::Global().SetSeed(61);
        GameVars::GemValue = Big(10);
        GameVars::BonusGemValue = LargeNumber();
        GameVars::CalculateTotalGemValue();
    }
    Midas* Place(std::int64_t star) { return dynamic_cast<Midas*>(match->PlaceWeapon("midas", star, Origin)); }
};

TEST_F(MidasArenaTest, StarScalingAndTheRelicsPace) {
    Midas* one = Place(1);
    ASSERT_NE(one, nullptr);
    EXPECT_DOUBLE_EQ(one->AttackSpeed(), 0.25);
    Midas* three = dynamic_cast<Midas*>(match->PlaceWeapon("midas", 3, Origin + Engine::Vector2{0.0f, 4000.0f}));
    ASSERT_NE(three, nullptr);
    EXPECT_NEAR(three->CriticalStrikeChance, 0.25, 1e-12);
    const double m = DefensiveCarriage::GetDefaultMultiplier(3);
    EXPECT_NEAR(three->BaseAttackSpeed(), 0.25 * (1.0 + 0.03 * m), 1e-12);
    EXPECT_NEAR(three->BaseDamage(), 13.0 * (1.0 + 1.5 * m), 1e-9);

    ASSERT_TRUE(scene->relic_manager->AddRelic("midas_touch"));
    // The relic doubles the base pace from 0.25 to 0.5 and leaves the star factor alone. Units
    // already placed follow at once, both when it is added and when it is removed.
    EXPECT_NEAR(three->BaseAttackSpeed(), 0.5 * (1.0 + 0.03 * m), 1e-12);
    EXPECT_DOUBLE_EQ(one->BaseAttackSpeed(), 0.5);
    scene->relic_manager->RemoveRelic("midas_touch");
    ASSERT_FALSE(scene->relic_manager->Has("midas_touch"));
    EXPECT_NEAR(three->BaseAttackSpeed(), 0.25 * (1.0 + 0.03 * m), 1e-12);
    EXPECT_DOUBLE_EQ(one->BaseAttackSpeed(), 0.25);
}

TEST_F(MidasArenaTest, TheFirstTouchComesOneCooldownAfterEnteringAndACritPays525) {
    Midas* midas = Place(1);
    ASSERT_NE(midas, nullptr);
    midas->CriticalStrikeChance = 2.0; // every touch is critical
    Creature* orc = match->PlaceCreature(Origin + Engine::Vector2{100.0f, 0.0f}, CreatureType::Weak, 1e6);
    ASSERT_NE(orc, nullptr);
    // At 0.25 touches a second the cooldown is 4 seconds. Stopping at 3.9 and then at 4.1 brackets
    // the first touch, so a touch made on entering would be caught.
    match->RunFor(3.9);
    EXPECT_DOUBLE_EQ(orc->Health, orc->MaxHealth);
    EXPECT_TRUE(midas->MoneyGenerated().is_zero());
    match->RunFor(0.2);
    EXPECT_LT(orc->Health, orc->MaxHealth);
    EXPECT_EQ(midas->MoneyGenerated(), Big(525));
}

TEST_F(MidasArenaTest, TheRelicGrowsALiveCreaturesGemAndPaysTheExtraOnAKill) {
    ASSERT_TRUE(scene->relic_manager->AddRelic("midas_touch"));
    Midas* midas = Place(1);
    ASSERT_NE(midas, nullptr);
    // With no chance of a crit, gold can come only from a kill, which separates the gem growth
    // from the payment.
    midas->CriticalStrikeChance = 0.0;
    Creature* orc = match->PlaceCreature(Origin + Engine::Vector2{100.0f, 0.0f}, CreatureType::Weak, 1e6);
    ASSERT_NE(orc, nullptr);
    const double scale = orc->GemValueScale;
    midas->OnHit(orc);
    EXPECT_DOUBLE_EQ(orc->GemValueScale, scale + 5.0);
    EXPECT_TRUE(midas->MoneyGenerated().is_zero()); // no crit, no kill: no gold yet

    // The extra 50 is one growth of 5 at gem value 10, though the Midas has touched twice by then:
    // the growth from the first touch is what gets paid.
    orc->Health = 1.0; // the next touch kills: 525 for the kill and 10 x 5 for the grown gem
    midas->OnHit(orc);
    EXPECT_EQ(midas->MoneyGenerated(), Big(525 + 50));
}

TEST_F(MidasArenaTest, APiggyBankChosenForTheMidasRaisesItsGold) {
    // The relic is added for this carriage kind before the unit exists, so the Midas has to pick
    // the bonus up when it enters play.
    ASSERT_TRUE(scene->relic_manager->AddRelic("piggy_bank", "midas"));
    Midas* midas = Place(1);
    ASSERT_NE(midas, nullptr);
    EXPECT_DOUBLE_EQ(midas->MoneyBonusFactor, 0.075);
    midas->CriticalStrikeChance = 2.0;
    Creature* orc = match->PlaceCreature(Origin + Engine::Vector2{100.0f, 0.0f}, CreatureType::Weak, 1e6);
    ASSERT_NE(orc, nullptr);
    // Called directly, which spares the wait of one cooldown and makes sure that exactly one
    // payment is measured.
    midas->OnHit(orc);
    EXPECT_EQ(midas->MoneyGenerated(), Big(564)); // 525 x 1.075, truncated
}

} // namespace
