// The laser carriage: its star table, the ramp of ticks held on one creature (compounding,
// capped, halved when the beam stops), a kill ending the beam, the boss take-over under Smart
// targeting, and the shared attack cooldown never starting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/Line2D.h"
#include "GameObjects/Train/Carriages/Laser.h"
#include "ShootingArenaTest.h"
#include "Util/GameTimer.h"

namespace {

// Adds nothing of its own: placing, stepping and damage helpers are inherited, and the class only
// gives these tests their suite name.
class LaserCarriageTest : public ShootingArenaTest {};

TEST_F(LaserCarriageTest, StarTable) {
    struct Case {
        std::int64_t star;
        double width;
        std::int64_t cap;
    };
    // The cap grows by one per star, 25 + (star - 1), without stopping in these rows. The width
    // grows by two per star, 7 + 2 x (star - 1), but stays at 15 from star 5, as the star 9 row
    // shows.
    for (const Case& c : {Case{1, 7.0, 25}, Case{2, 9.0, 26}, Case{5, 15.0, 29}, Case{9, 15.0, 33}}) {
        auto* unit = Place<Laser>("laser", c.star);
        ASSERT_NE(unit, nullptr) << c.star;
        const double m = DefensiveCarriage::GetDefaultMultiplier(c.star);
        EXPECT_DOUBLE_EQ(unit->_MaxWidth, c.width) << c.star;
        EXPECT_EQ(unit->_MaxTicksOnSameTarget, c.cap) << c.star;
        EXPECT_NEAR(unit->_DamageScalingPerTick, 0.07 * (1.0 + 0.07 * m), 1e-12) << c.star;
        EXPECT_NEAR(unit->BaseDamage(), 2.0 * (1.0 + 0.45 * m), 1e-9) << c.star;
        // The attack speed has a ceiling of 5 a second, so the expected value is limited the same
        // way for high multipliers.
        EXPECT_NEAR(unit->BaseAttackSpeed(), std::min(2.0 * (1.0 + 0.2 * m), 5.0), 1e-9) << c.star;
        EXPECT_NEAR(unit->MaxRange(), 625.0 * (1.0 + 0.33 * m), 1e-6) << c.star;
    }
}

TEST_F(LaserCarriageTest, AFullyRampedStarOneTickIsTheCompoundedPlainTick) {
    auto* unit = Place<Laser>("laser", 1);
    ASSERT_NE(unit, nullptr);
    // Critical ticks would spoil the ratio between the two ticks compared below.
    unit->CriticalStrikeChance = 0.0;
    // Out of the beam's range, so the creature loses health only through the direct calls.
    Creature* orc = At(Far, 1e9);
    ASSERT_NE(orc, nullptr);
    unit->DealTickDamage(orc);
    const double plain = Taken(orc);
    ASSERT_GT(plain, 0.0);
    // Set outright instead of being built up. Subtracting the first tick from the total isolates
    // the second, which should be 1.07 to the power 25, about 5.43 times the plain one.
    unit->_TicksOnSameTarget = 25;
    unit->DealTickDamage(orc);
    EXPECT_NEAR((Taken(orc) - plain) / plain, std::pow(1.07, 25), 1e-6);
    EXPECT_NEAR((Taken(orc) - plain) / plain, 5.4274, 1e-4);
}

TEST_F(LaserCarriageTest, HoldsItsCreatureRampsToTheCapAndNeverStartsTheCooldown) {
    auto* unit = Place<Laser>("laser", 1);
    ASSERT_NE(unit, nullptr);
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f}, 1e12);
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return unit->IsFiring(); }, 10));
    EXPECT_EQ(unit->CurrentTarget(), orc);
    // Forty ticks are well past the cap of 25, so the exact value below shows that the ramp stops
    // there.
    match->RunFor(20.0); // about 40 ticks at two a second
    EXPECT_TRUE(unit->IsFiring());
    EXPECT_EQ(unit->_TicksOnSameTarget, 25);
    EXPECT_TRUE(unit->CanAttack());
    // The timer may not exist at all if no cooldown was ever started, so null is accepted as well
    // as a stopped one.
    EXPECT_TRUE(unit->AttackTimer() == nullptr || unit->AttackTimer()->is_stopped());
    // The beam reaches the creature and is widened.
    ASSERT_NE(unit->LaserBeam(), nullptr);
    EXPECT_FLOAT_EQ(unit->LaserBeam()->GetWidth(), 7.0f);
    EXPECT_FLOAT_EQ(unit->LaserBeamGlow()->GetWidth(), 9.0f);
    // The target point is relative to the unit, so it is compared with the bare offset and not
    // with a position on the map.
    EXPECT_NEAR((unit->TargetPoint() - Engine::Vector2{300.0f, 0.0f}).Length(), 0.0, 1.0);
}

TEST_F(LaserCarriageTest, AKillStopsTheBeamAndHalvesTheRamp) {
    auto* unit = Place<Laser>("laser", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    // Dies on about the twelfth tick.
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f}, 60.0);
    ASSERT_NE(orc, nullptr);
    std::int64_t before_kill = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            // Sampled only while the creature lives, because by the end of the killing step the
            // ramp is already halved. The halving is a whole-number division: 11 would become 5.
            if (orc->IsAlive()) before_kill = unit->_TicksOnSameTarget;
            return !orc->IsAlive();
        },
        1200));
    ASSERT_GE(before_kill, 5);
    EXPECT_FALSE(unit->IsFiring());
    EXPECT_EQ(unit->_TicksOnSameTarget, before_kill / 2);
    EXPECT_EQ(unit->Kills(), 1);
    // The beam narrows to nothing.
    match->RunFor(0.3);
    EXPECT_FLOAT_EQ(unit->LaserBeam()->GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(unit->LaserBeamGlow()->GetWidth(), 0.0f);
}

TEST_F(LaserCarriageTest, UnderSmartABossInRangeTakesTheBeamOver) {
    auto* unit = Place<Laser>("laser", 1);
    ASSERT_NE(unit, nullptr);
    unit->SetTargeting(TargetingType::Smart);
    // The brute stands nearer than the boss will, 200 against 250, so distance cannot explain the
    // switch.
    Creature* brute = At(Origin + Engine::Vector2{200.0f, 0.0f}, 1e9, CreatureType::Strong);
    ASSERT_NE(brute, nullptr);
    ASSERT_TRUE(StepUntil([&] { return unit->IsFiring() && unit->CurrentTarget() == brute; }, 10));
    // Three seconds at two ticks a second build a ramp large enough for the halving to show.
    match->RunFor(3.0);
    const std::int64_t ramp = unit->_TicksOnSameTarget;
    ASSERT_GT(ramp, 2);
    Creature* boss = At(Origin + Engine::Vector2{0.0f, 250.0f}, 1e9, CreatureType::Boss);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(GameScene::IsBossOnMap());
    ASSERT_TRUE(StepUntil([&] { return unit->CurrentTarget() == boss; }, 5));
    EXPECT_EQ(unit->_TicksOnSameTarget, ramp / 2); // the stop halved it
    ASSERT_TRUE(StepUntil([&] { return unit->IsFiring(); }, 5));
    // Both totals are taken once the beam is firing at the boss, so the brute's must not change at
    // all from here on.
    const double boss_before = Taken(boss);
    const double brute_before = Taken(brute);
    match->RunFor(2.0);
    EXPECT_GT(Taken(boss), boss_before);
    EXPECT_DOUBLE_EQ(Taken(brute), brute_before);
}

TEST_F(LaserCarriageTest, ACreatureLeavingTheRangeEndsTheBeam) {
    auto* unit = Place<Laser>("laser", 1);
    ASSERT_NE(unit, nullptr);
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f}, 1e12);
    ASSERT_TRUE(StepUntil([&] { return unit->IsFiring(); }, 10));
    // Moved in one jump while the beam is on, so the unit has to notice on its own that its target
    // is out of range.
    orc->SetGlobalPosition(Far);
    ASSERT_TRUE(StepUntil([&] { return !unit->IsFiring(); }, 5));
    // Read after the beam has stopped, so a tick dealt before the stop does not count against the
    // check.
    const double taken = Taken(orc);
    match->RunFor(1.0);
    EXPECT_FALSE(unit->IsFiring());
    EXPECT_DOUBLE_EQ(Taken(orc), taken);
}

} // namespace
