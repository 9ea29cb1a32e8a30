// The electric-coil carriage: its star table and its permanently charged discs, made once at
// the end of the entering frame; the zap of a creature coming near a disc (half again the
// carriage's damage and a stun, but no second stun on a stunned creature, and nothing beyond
// the coil's reach), and that it never starts the shared cooldown.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameObjects/Projectiles/Types/DiscProjectile.h"
#include "GameObjects/Train/Carriages/Disc.h"
#include "GameObjects/Train/Carriages/ElectricCoil.h"
#include "ShootingArenaTest.h"
#include "Util/GameTimer.h"
#include "Util/ImmuneTimers.h"
#include "Util/Lightning.h"

namespace {

// Places an electric coil, steps one frame so that its discs are made, and takes them through
// Disc::DiscsOf. Two tests then stop the carriage's and the disc's processing and call OnZap by
// hand, so positions stay exact and no zap comes but the ones asked for; another lets the discs
// circle and waits for a stun. Damage is compared with critical strikes off, at one and a half
// times the star-one damage of 18.
class ElectricCoilCarriageTest : public ShootingArenaTest {};

TEST_F(ElectricCoilCarriageTest, StarTableAndItsChargedDiscs) {
    struct Case {
        std::int64_t star;
        double stun;
        std::size_t discs;
        double range;
    };
    // The stun stops growing at 4 seconds, reached by star 5, and the disc count is again twice
    // the star less one. A range of -1 means that the expected value is worked out from the
    // formula further down.
    for (const Case& c : {Case{1, 1.5, 1, 250.0}, Case{3, 3.0, 5, -1.0}, Case{5, 4.0, 9, -1.0}, Case{12, 4.0, 23, 625.0}}) {
        auto* unit = Place<ElectricCoil>("electric_coil", c.star, Origin + Engine::Vector2{0.0f, 2000.0f * static_cast<float>(c.star)});
        ASSERT_NE(unit, nullptr) << c.star;
        EXPECT_TRUE(Disc::DiscsOf(*unit).empty()) << "made at the end of the entering frame";
        match->Step();
        const double m = DefensiveCarriage::GetDefaultMultiplier(c.star);
        EXPECT_DOUBLE_EQ(unit->StunTime, c.stun) << c.star;
        // Uses the fixed figure where the table has one, otherwise the formula with its limit of
        // 625; star 12 is already at that limit.
        EXPECT_NEAR(unit->MaxRange(), c.range > 0.0 ? c.range : std::min(250.0 * (1.0 + 0.15 * m), 625.0), 1e-4) << c.star;
        EXPECT_NEAR(unit->BaseDamage(), 18.0 * (1.0 + 0.33 * m), 1e-9) << c.star;
        EXPECT_NEAR(unit->BaseAttackSpeed(), std::min(2.25 * (1.0 + 0.3 * m), 5.0), 1e-9) << c.star;
        const std::vector<DiscProjectile*> discs = Disc::DiscsOf(*unit);
        ASSERT_EQ(discs.size(), c.discs) << c.star;
        const double scale = 1.0 + (unit->_DiscWidth / 48.0 - 1.0);
        for (DiscProjectile* disc : discs) {
            EXPECT_TRUE(disc->IsPermanentlyFullCharged());
            EXPECT_EQ(disc->GetLightningLinesToUse(), 2);
            EXPECT_DOUBLE_EQ(disc->OrbitRange, unit->MaxRange());
            EXPECT_NEAR(disc->GetScale().x, scale, 1e-5) << c.star;
            // Only the zone's radius grows with the disc; the 100 on top is the same at every
            // star. This reach is what OnZap measures against.
            EXPECT_NEAR(disc->GetElectricCoilRadius(), DiscProjectile::CoilZoneRadius * scale + 100.0, 1e-3) << c.star;
        }
        // Two more frames give the carriage the chance to make its discs a second time, which it
        // must not take.
        match->Step(2);
        EXPECT_EQ(Disc::DiscsOf(*unit).size(), c.discs) << "made once";
    }
}

TEST_F(ElectricCoilCarriageTest, AZapDamagesAndStunsButNeverStunsAStunnedCreatureAgain) {
    auto* unit = Place<ElectricCoil>("electric_coil", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    match->Step();
    DiscProjectile* disc = Disc::DiscsOf(*unit).at(0);
    // With the carriage's and the disc's processing stopped, the disc's position read below stays
    // true, and the damage comes from the direct calls alone.
    unit->SetProcess(false);
    disc->SetPhysicsProcess(false); // the disc holds still
    const Engine::Vector2 at = disc->GetGlobalPosition();
    const auto reach = static_cast<float>(disc->GetElectricCoilRadius());
    Creature* orc = At(Far, 1e9);
    Creature* beyond = At(Far + Engine::Vector2{0.0f, 500.0f}, 1e9);
    // One unit inside the reach and, for the other creature, one unit outside, so the limit itself
    // is tested closely. Both are first placed far off and then moved beside the disc.
    orc->SetGlobalPosition(at + Engine::Vector2{reach - 1.0f, 0.0f});
    beyond->SetGlobalPosition(at + Engine::Vector2{0.0f, reach + 1.0f});
    unit->OnZap(beyond, disc);
    EXPECT_EQ(Taken(beyond), 0.0) << "beyond the coil's reach";
    unit->OnZap(orc, disc);
    // The star-one damage of 18 times 1.5.
    EXPECT_NEAR(Taken(orc), 27.0, 1e-9);
    const Debuff* stun = DebuffOf(orc, Debuff::Stunned);
    ASSERT_NE(stun, nullptr);
    EXPECT_NEAR(stun->TimeToExpireSecs, 1.5, 1e-9);
    // Lets about half a second of the 1.5 second stun run, so that a stun laid anew or restarted
    // would show as a smaller elapsed time.
    match->Step(30);
    stun = DebuffOf(orc, Debuff::Stunned);
    ASSERT_NE(stun, nullptr);
    const double elapsed = stun->GetElapsed();
    ASSERT_GT(elapsed, 0.4);
    // Counts the stuns on the creature, passing over empty entries, to catch a second one laid
    // beside the first.
    const auto stuns = [&] { return std::count_if(orc->Debuffs.begin(), orc->Debuffs.end(), [](const Debuff* d) { return d && d->Type == Debuff::Stunned; }); };
    ASSERT_NE(orc->ImmTimers, nullptr);
    // Taken just before the second zap. The damage must go through while this count stays the
    // same, so the carriage has to check for a stun before it tries one.
    const int counted = orc->ImmTimers->get_debuff_count(Debuff::Stunned);
    unit->OnZap(orc, disc);
    EXPECT_NEAR(Taken(orc), 54.0, 1e-9) << "the stunned creature is still damaged";
    // The same debuff object as before, not a replacement of equal length.
    EXPECT_EQ(DebuffOf(orc, Debuff::Stunned), stun);
    EXPECT_DOUBLE_EQ(stun->GetElapsed(), elapsed) << "and not stunned again";
    EXPECT_DOUBLE_EQ(stun->TimeToExpireSecs, 1.5);
    EXPECT_EQ(stuns(), 1);
    EXPECT_EQ(orc->ImmTimers->get_debuff_count(Debuff::Stunned), counted) << "no stun tried, none counted toward immunity";
}

TEST_F(ElectricCoilCarriageTest, ACreatureComingNearADiscIsZappedWithoutTheCooldown) {
    auto* unit = Place<ElectricCoil>("electric_coil", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    match->Step();
    // Outside the orbit (250) but within the coil zone's sweep (60 more), passed within a turn.
    Creature* orc = At(Origin + Engine::Vector2{0.0f, 295.0f}, 1e9);
    // Stops at the first frame that shows the stun, or fails after 240 steps, four seconds.
    ASSERT_TRUE(StepUntil([&] { return DebuffOf(orc, Debuff::Stunned) != nullptr; }, 240));
    // At least one whole zap; the exact number is left open.
    EXPECT_GE(Taken(orc), 27.0);
    EXPECT_TRUE(unit->CanAttack());
    EXPECT_TRUE(unit->AttackTimer() == nullptr || unit->AttackTimer()->is_stopped());
}

TEST_F(ElectricCoilCarriageTest, AZapDrawsBothLinesFromTheDiscWhereItStandsToTheCreature) {
    auto* unit = Place<ElectricCoil>("electric_coil", 1);
    ASSERT_NE(unit, nullptr);
    match->Step();
    DiscProjectile* disc = Disc::DiscsOf(*unit).at(0);
    // Both lines are followed through their pointers below, so they have to exist first.
    ASSERT_NE(disc->Lightning1, nullptr);
    ASSERT_NE(disc->Lightning2, nullptr);
    unit->SetProcess(false);
    disc->SetPhysicsProcess(false);
    // The carriage stands away from the world's origin, so a line from the disc's own (local)
    // position would start elsewhere.
    const Engine::Vector2 at = disc->GetGlobalPosition();
    // If the global and the local position were equal, a line wrongly begun at the local one would
    // pass unnoticed.
    ASSERT_NE(at, disc->GetPosition());
    Creature* orc = At(Far, 1e9);
    // About 36 units from the disc, well inside the coil's reach, so the zap is not refused.
    const Engine::Vector2 near = at + Engine::Vector2{30.0f, -20.0f};
    orc->SetGlobalPosition(near);
    unit->OnZap(orc, disc);
    for (Lightning* line : {disc->Lightning1, disc->Lightning2}) {
        // The first and last points are read next, and they must be two separate points. What lies
        // between them is left unchecked; only the ends are fixed.
        ASSERT_GE(line->GetPointCount(), 2);
        EXPECT_EQ(line->GetPoints().front(), at);
        EXPECT_EQ(line->GetPoints().back(), orc->MapPosition());
    }
}

} // namespace
