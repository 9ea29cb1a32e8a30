// The grenade carriage: its two area rules (the star scaling's, kept by a record built outside a
// run, and the relic handler's in a run), the shrapnel relic's wider blast with bleeding and
// burning survivors from the first blast, the explosion scale, and its opacity cap.
#include <gtest/gtest.h>

#include "GameObjects/Projectiles/Types/GrenadeProjectile.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Carriages/Grenade.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"

namespace {

// Takes the shared arena fixture unchanged. Blasts are tested in two ways: by letting the carriage
// throw a grenade, which covers the path from purchase to impact, and by calling the impact
// handler at a remote spot, which gives exact distances. Stack counts are compared with a control
// creature that gets the same debuffs by hand, so the rules for stacking need no copy here.
class GrenadeCarriageTest : public ShootingArenaTest {};

TEST_F(GrenadeCarriageTest, TheStarScalingAreaStandsOutsideARunAndTheRelicRuleInsideIt) {
    // The bare record keeps 150 * 1.35 = 202.5, while the carriage placed in the run below must
    // report 237.675 for the same star.
    EXPECT_NEAR(CarriageDetails::FromKey("grenade", 2).AreaOfEffect, 202.5, 1e-9);
    auto* unit = Place<Grenade>("grenade", 2);
    ASSERT_NE(unit, nullptr);
    EXPECT_NEAR(unit->AreaOfEffect(), 237.675, 1e-5);
    // The scale is the area over the base radius of 150, here 1.5845.
    EXPECT_NEAR(unit->GetExplosionScale().x, 237.675 / 150.0, 1e-5);
    auto* one = Place<Grenade>("grenade", 1, Origin + Engine::Vector2{0.0f, 4000.0f});
    ASSERT_NE(one, nullptr);
    EXPECT_DOUBLE_EQ(one->AreaOfEffect(), 150.0);
}

TEST_F(GrenadeCarriageTest, OpacityCapFallsFromStarFive) {
    struct Row {
        std::int64_t star;
        double cap;
    };
    // The cap is still 1.0 at star 4, drops to 0.83 at star 5 and rests on a floor of 0.15 by star
    // 25, which star 40 does not go below.
    for (const Row row : {Row{1, 1.0}, Row{4, 1.0}, Row{5, 0.83}, Row{25, 0.15}, Row{40, 0.15}}) {
        SCOPED_TRACE(row.star);
        // Each star gets its own spot, 3000 units per star level apart, so the carriages do not
        // share a place.
        auto* unit = Place<Grenade>("grenade", row.star, Origin + Engine::Vector2{0.0f, 3000.0f * static_cast<float>(row.star)});
        ASSERT_NE(unit, nullptr);
        EXPECT_NEAR(unit->OpacityCap, row.cap, 1e-9);
    }
}

TEST_F(GrenadeCarriageTest, BoughtWhileShrapnelIsHeldItsFirstBlastHasTheWiderAreaBleedAndBurn) {
    // Held before the carriage exists, so no relic change is announced to it later; it has to read
    // the relic while being set up.
    ASSERT_TRUE(scene->relic_manager->AddRelic("shrapnel"));
    auto* unit = Place<Grenade>("grenade", 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_DOUBLE_EQ(unit->AreaOfEffect(), 250.0);
    Creature* target = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_NE(target, nullptr);
    // Stops in the frame of the first damage, so the debuffs found next belong to the first blast.
    ASSERT_TRUE(StepUntil([&] { return Taken(target) > 0.0; }, 400));
    const Debuff* bleed = DebuffOf(target, Debuff::Bleed);
    const Debuff* burn = DebuffOf(target, Debuff::Burning);
    ASSERT_TRUE(bleed && burn);
    // What one stack of the relic gives a fresh creature: 5 bleeds and 1 burn, as laid on.
    Creature* control = At(Far);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(bleed->GetBleedStacks(), control->ApplyBleed(5)->GetBleedStacks());
    EXPECT_EQ(burn->GetBurningStacks(), control->ApplyBurn(unit->Damage(), 1)->GetBurningStacks());
}

TEST_F(GrenadeCarriageTest, ShrapnelReachesPastTheBaseAreaAndSparesTheDead) {
    auto* unit = Place<Grenade>("grenade", 1);
    ASSERT_NE(unit, nullptr);
    Creature* near = At(Far + Engine::Vector2{100.0f, 0.0f});
    // At 200 units this creature lies outside the base area of 150 and inside the relic's 250, so
    // it tells the two radii apart.
    Creature* wide = At(Far + Engine::Vector2{0.0f, 200.0f});
    Creature* dying = At(Far + Engine::Vector2{-50.0f, 0.0f}, 0.5);
    ASSERT_TRUE(near && wide && dying);
    unit->OnGrenadeImpact(Far);
    EXPECT_GT(Taken(near), 0.0);
    EXPECT_DOUBLE_EQ(Taken(wide), 0.0);
    EXPECT_EQ(DebuffOf(near, Debuff::Bleed), nullptr); // no relic, no shrapnel

    ASSERT_TRUE(scene->relic_manager->AddRelic("shrapnel"));
    EXPECT_DOUBLE_EQ(unit->AreaOfEffect(), 250.0); // re-read on the relic change
    // A second creature with half a point of health, because the first one stood in the earlier
    // blast.
    Creature* dying2 = At(Far + Engine::Vector2{-50.0f, 10.0f}, 0.5);
    ASSERT_NE(dying2, nullptr);
    unit->OnGrenadeImpact(Far);
    EXPECT_GT(Taken(wide), 0.0);
    ASSERT_NE(DebuffOf(wide, Debuff::Bleed), nullptr);
    ASSERT_NE(DebuffOf(wide, Debuff::Burning), nullptr);
    Creature* control = At(Far + Engine::Vector2{0.0f, 1000.0f});
    ASSERT_NE(control, nullptr);
    // The earlier blast missed this creature, so its bleed is a first application and can be
    // matched with a fresh control, which is placed 1000 units off after the blast.
    EXPECT_EQ(DebuffOf(wide, Debuff::Bleed)->GetBleedStacks(), control->ApplyBleed(5)->GetBleedStacks());
    EXPECT_FALSE(dying2->IsAlive());
    // Bleeding and burning go to survivors; a creature the blast kills gets neither.
    EXPECT_EQ(DebuffOf(dying2, Debuff::Bleed), nullptr);

    scene->relic_manager->RemoveRelic("shrapnel");
    EXPECT_DOUBLE_EQ(unit->AreaOfEffect(), 150.0);
    EXPECT_EQ(unit->HeldShrapnel(), nullptr);
}

TEST_F(GrenadeCarriageTest, AGrenadeCarriesTheExplosionScaleAndTheOpacity) {
    auto* unit = Place<Grenade>("grenade", 5);
    ASSERT_NE(unit, nullptr);
    unit->EffectOpacity = 0.9;
    At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return !Shots<GrenadeProjectile>().empty(); }, 10));
    const GrenadeProjectile* grenade = Shots<GrenadeProjectile>().front();
    // The setting of 0.9 is cut to the star 5 cap of 0.83.
    EXPECT_NEAR(grenade->GetModulate().a, 0.83, 1e-6);
    // The grenade gets one more than the area ratio: an area of 300 would give 1 + 300 / 150 = 3.
    EXPECT_NEAR(grenade->AddExplosionScale.x, 1.0 + unit->AreaOfEffect() / 150.0, 1e-5);
    EXPECT_FALSE(unit->CanAttack());
}

} // namespace
