// The disc carriage: its star table (count, orbit, width), discs made at the end of the entering
// frame with their orbit speed fixed then, cuts dealt for the carriage, and with the charged-discs
// relic the strike of a fully charged disc: waiting for a live, ready creature within 250,
// leaving the waiting list unstruck once the charge lapsed, and charged cuts half again harder.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GameObjects/Projectiles/Types/DiscProjectile.h"
#include "GameObjects/Train/Carriages/Disc.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"
#include "Util/GameTimer.h"

namespace {

// Places a disc carriage, steps one frame so that its discs exist, and then either lets them
// circle or calls the hit handler by hand. Charging goes a longer way: a disc's signal is
// delivered at the end of the frame and puts the disc on the carriage's PendingDischarge list,
// where it stays until a creature can be struck or its charge is gone. Tests of the charge
// therefore step the match between the signal and each check. Critical strikes are switched off
// where exact damage is compared.
class DiscCarriageTest : public ShootingArenaTest {
protected:
    // An ASSERT in a helper leaves only the helper, so if the relic cannot be added the test is
    // marked failed but still runs on.
    void HoldChargedDiscs() { ASSERT_TRUE(scene->relic_manager->AddRelic("charged_discs")); }
    // A unit at Origin with its discs made, its cuts held still (no orbit, no spin).
    Disc* Placed(std::int64_t star) {
        auto* unit = Place<Disc>("disc", star);
        if (!unit) return nullptr;
        // The discs are made at the end of the frame in which the carriage enters, so without this
        // step the list of discs would be empty.
        match->Step();
        return unit;
    }
    // Sets the state as well as sending the signal, because a waiting disc whose IsFullyCharged is
    // false is dropped without a strike. The timer starts from 0 to leave the charge its whole
    // time.
    static void Charge(DiscProjectile* disc) {
        disc->IsFullyCharged = true;
        disc->ChargedAttackTimer = 0.0;
        disc->FullyCharged.Emit();
    }
};

TEST_F(DiscCarriageTest, StarTable) {
    struct Case {
        std::int64_t star;
        std::size_t discs;
        // A negative range means no fixed figure for that star, and the check is skipped.
        double range;
    };
    // The count is twice the star less one, up to 33: star 5 gives 9, star 17 gives 33, and star
    // 20 stays there. The range stands at its 600 limit by star 12.
    for (const Case& c : {Case{1, 1, 225.0}, Case{2, 3, -1.0}, Case{5, 9, 349.875}, Case{12, 23, 600.0}, Case{17, 33, 600.0},
                          Case{20, 33, 600.0}}) {
        // Each star gets its own place, 2000 units further down per star, since the carriages of
        // earlier rounds stay in the field.
        auto* unit = Place<Disc>("disc", c.star, Origin + Engine::Vector2{0.0f, 2000.0f * static_cast<float>(c.star)});
        ASSERT_NE(unit, nullptr) << c.star;
        EXPECT_TRUE(unit->Discs().empty()) << "made at the end of the entering frame";
        match->Step();
        const double m = DefensiveCarriage::GetDefaultMultiplier(c.star);
        if (c.range > 0.0) { EXPECT_NEAR(unit->MaxRange(), c.range, 1e-5) << c.star; }
        EXPECT_NEAR(unit->_DiscWidth, std::min(48.0 * (1.0 + 0.25 * m), 250.0), 1e-9) << c.star;
        EXPECT_NEAR(unit->BaseDamage(), 11.0 * (1.0 + 0.33 * m), 1e-9) << c.star;
        EXPECT_NEAR(unit->BaseAttackSpeed(), std::min(2.5 * (1.0 + 0.3 * m), 5.0), 1e-9) << c.star;
        const std::vector<DiscProjectile*> discs = unit->Discs();
        ASSERT_EQ(discs.size(), c.discs) << c.star;
        // An even spread over the circle: three discs stand about 2.09 rad apart.
        const double step = 2.0 * std::numbers::pi / static_cast<double>(c.discs);
        for (std::size_t i = 0; i < discs.size(); ++i) {
            EXPECT_DOUBLE_EQ(discs[i]->OrbitRange, unit->MaxRange());
            // The attack speed serves as the orbit speed in radians per second, so its limit of 5
            // limits the orbit too.
            EXPECT_NEAR(discs[i]->OrbitSpeed, unit->AttackSpeed(), 1e-12);
            EXPECT_EQ(discs[i]->StarLevel, c.star);
            EXPECT_NEAR(discs[i]->RotationSpeed, DiscProjectile::DefaultRotationSpeed + std::numbers::pi / 6.0 * static_cast<double>(c.star - 1), 1e-9);
            EXPECT_NEAR(discs[i]->GetScale().x, unit->_DiscWidth / 48.0, 1e-5);
            EXPECT_FALSE(discs[i]->IsChargeMode);
            // The remainder brings the difference into -pi..pi, so a pair on either side of the
            // full turn still compares as one step. A single disc has no neighbour to compare
            // with.
            if (i > 0) { EXPECT_NEAR(std::remainder(discs[i]->OrbitAngle - discs[i - 1]->OrbitAngle, 2.0 * std::numbers::pi), step, 0.2) << c.star; }
        }
    }
}

TEST_F(DiscCarriageTest, TheOrbitSpeedIsFixedWhenTheDiscsAreMade) {
    Disc* unit = Placed(3);
    ASSERT_NE(unit, nullptr);
    const double before = unit->AttackSpeed();
    unit->_bonus_pct_atkspd_from_relics = 0.5;
    // Makes sure the bonus really raised the carriage's speed; otherwise the discs keeping theirs
    // would prove nothing.
    ASSERT_GT(unit->AttackSpeed(), before);
    match->Step(5);
    for (DiscProjectile* disc : unit->Discs()) EXPECT_DOUBLE_EQ(disc->OrbitSpeed, before);
}

TEST_F(DiscCarriageTest, DiscsCutForTheCarriageWithoutItsCooldownOrSound) {
    Disc* unit = Placed(1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    // On the orbit: the one disc passes it within a turn (2.5 rad a second).
    Creature* orc = At(Origin + Engine::Vector2{0.0f, 225.0f}, 1e9);
    // A full turn at 2.5 rad a second takes about 2.5 seconds, so three seconds include at least
    // one pass.
    match->RunFor(3.0);
    // Needed beside the next check, which zero damage would also satisfy.
    EXPECT_GT(Taken(orc), 0.0);
    EXPECT_NEAR(std::fmod(Taken(orc), 11.0), 0.0, 1e-6) << "whole cuts of the carriage's damage";
    EXPECT_TRUE(unit->CanAttack());
    // The timer may not exist at all or may exist unstarted; either way no cooldown was begun.
    EXPECT_TRUE(unit->AttackTimer() == nullptr || unit->AttackTimer()->is_stopped());
}

TEST_F(DiscCarriageTest, ChargedCutsAreHalfAgainHarder) {
    HoldChargedDiscs();
    Disc* unit = Placed(1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    DiscProjectile* disc = unit->Discs().at(0);
    EXPECT_TRUE(disc->IsChargeMode);
    Creature* orc = At(Far, 1e9);
    unit->OnDiscHit(orc, disc);
    EXPECT_NEAR(Taken(orc), 11.0, 1e-9);
    disc->IsFullyCharged = true;
    unit->OnDiscHit(orc, disc);
    // Damage taken adds up over both cuts: 11 uncharged, then 11 times 1.5, which is 16.5.
    EXPECT_NEAR(Taken(orc), 11.0 + 16.5, 1e-9);
}

TEST_F(DiscCarriageTest, AChargedDiscWaitsForALiveReadyCreatureWithin250ThenStrikes) {
    HoldChargedDiscs();
    Disc* unit = Placed(1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    DiscProjectile* disc = unit->Discs().at(0);
    Creature* distant = At(Origin + Engine::Vector2{0.0f, 900.0f}, 1e9); // 675 or more from the disc
    // The carriage's centre is 225 from the disc wherever it circles.
    Creature* near = At(Origin, 1e9);
    match->Step(2);
    // Holds back the one creature in reach, so the charged disc has to wait on the list.
    near->ReadyToFight = false; // as if it were still coming onto the field
    Charge(disc);
    EXPECT_TRUE(unit->PendingDischarge.empty()) << "the charge is delivered at the end of the frame";
    match->Step();
    ASSERT_EQ(unit->PendingDischarge.size(), 1u);
    match->Step(10);
    EXPECT_EQ(Taken(near), 0.0);
    EXPECT_EQ(unit->PendingDischarge.size(), 1u) << "a creature not ready to fight is not struck";
    near->ReadyToFight = true;
    match->Step();
    EXPECT_TRUE(unit->PendingDischarge.empty());
    // Exactly 22 also shows that the circling disc itself never cut this creature.
    EXPECT_NEAR(Taken(near), 22.0, 1e-9) << "twice the carriage's damage";
    const Debuff* stun = DebuffOf(near, Debuff::Stunned);
    ASSERT_NE(stun, nullptr);
    EXPECT_NEAR(stun->TimeToExpireSecs, 1.25, 1.0 / 30.0);
    EXPECT_EQ(Taken(distant), 0.0);
    // Only the place on the waiting list is used up; the disc stays charged.
    EXPECT_TRUE(disc->IsFullyCharged) << "the strike leaves the charge";
    EXPECT_TRUE(unit->CanAttack());
}

TEST_F(DiscCarriageTest, ALapsedChargeLeavesTheListWithoutStriking) {
    HoldChargedDiscs();
    Disc* unit = Placed(1);
    ASSERT_NE(unit, nullptr);
    DiscProjectile* disc = unit->Discs().at(0);
    Charge(disc);
    match->Step();
    ASSERT_EQ(unit->PendingDischarge.size(), 1u);
    // Pushes the timer past the life of a charge, so the next step ends it.
    disc->ChargedAttackTimer = 30.0;
    match->Step();
    ASSERT_FALSE(disc->IsFullyCharged);
    // Placed only after the charge is gone; had it stood here earlier, the waiting disc would have
    // struck it.
    Creature* near = At(Origin, 1e9);
    match->Step(3);
    EXPECT_TRUE(unit->PendingDischarge.empty());
    EXPECT_EQ(Taken(near), 0.0);
    EXPECT_EQ(DebuffOf(near, Debuff::Stunned), nullptr);
}

TEST_F(DiscCarriageTest, TheRelicTakenLaterSwitchesTheDiscsIntoChargeMode) {
    Disc* unit = Placed(2);
    ASSERT_NE(unit, nullptr);
    ASSERT_FALSE(unit->_ChargeMode);
    HoldChargedDiscs();
    // The relic reaches the carriage and the discs it has already made at once, with no step in
    // between.
    EXPECT_TRUE(unit->_ChargeMode);
    for (DiscProjectile* disc : unit->Discs()) EXPECT_TRUE(disc->IsChargeMode);
}

} // namespace
