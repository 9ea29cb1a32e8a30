// The freezing carriage: its ice shot and the burst at the target's spot, one critical roll for
// the whole burst, survivors frozen for 2.5 s + 1 s per star above the first (less on bosses),
// kills counted for the carriage, and the damage meter fed only by a burst that dealt damage.
#include <gtest/gtest.h>

#include <set>

#include "GameObjects/Projectiles/Types/FreezingProjectile.h"
#include "GameObjects/Train/Carriages/Freezing.h"
#include "ShootingArenaTest.h"

namespace {

using Kind = MatchHarness::ArenaEvent::Kind;

// Adds nothing to the shared arena fixture. Most tests here call the impact handler directly at a
// remote spot, which takes the shot's flight out of the picture and lets creatures be laid out
// around a known centre. The last two let the carriage fire by itself and inspect the projectile
// it made.
class FreezingCarriageTest : public ShootingArenaTest {};

TEST_F(FreezingCarriageTest, AStarTwoBurstFreezesSurvivorsCountsItsKillAndSparesWhatIsOutside) {
    auto* unit = Place<Freezing>("freezing", 2);
    ASSERT_NE(unit, nullptr);
    // At star 2 the freeze is 2.5 + 1 * (2 - 1) = 3.5 s.
    EXPECT_DOUBLE_EQ(unit->TimeFrozenSecs, 3.5);
    EXPECT_NEAR(unit->AreaOfEffect(), 275.25, 1e-4);
    Creature* orc = At(Far + Engine::Vector2{50.0f, 0.0f});
    Creature* boss = At(Far + Engine::Vector2{0.0f, 100.0f}, 1e6, CreatureType::Boss);
    Creature* weakling = At(Far + Engine::Vector2{-100.0f, 0.0f}, 1.0);
    // At 280 units this creature stands less than 5 units beyond the 275.25 radius, so even a
    // slightly larger burst would be noticed.
    Creature* outside = At(Far + Engine::Vector2{280.0f, 0.0f});
    ASSERT_TRUE(orc && boss && weakling && outside);
    // Cleared so that the kill events read below can come from this burst alone.
    match->ClearArenaEvents();

    unit->OnFreezingProjectileImpact(Far);

    const Debuff* frozen = DebuffOf(orc, Debuff::Frozen);
    ASSERT_NE(frozen, nullptr);
    EXPECT_NEAR(frozen->TimeToExpireSecs, 3.5, 1e-9);
    EXPECT_NE(frozen->GetTexture(), nullptr); // the ice picture, handed over from the cache
    const Debuff* boss_frozen = DebuffOf(boss, Debuff::Frozen);
    ASSERT_NE(boss_frozen, nullptr);
    // A boss gets three quarters of the time: 3.5 * 0.75 = 2.625 s.
    EXPECT_NEAR(boss_frozen->TimeToExpireSecs, 2.625, 1e-9);
    EXPECT_FALSE(weakling->IsAlive());
    // Damage comes before the freeze, and a creature killed by it gets no debuff.
    EXPECT_EQ(DebuffOf(weakling, Debuff::Frozen), nullptr);
    EXPECT_EQ(unit->Kills(), 1);
    const auto kills = match->ArenaEventsOf(Kind::CreatureKilled);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].creature, weakling->Id);
    EXPECT_DOUBLE_EQ(Taken(outside), 0.0);
    EXPECT_EQ(DebuffOf(outside, Debuff::Frozen), nullptr);
    EXPECT_NEAR(Taken(orc), unit->Damage(), 1e-9);
    EXPECT_GT(unit->LastTotalDamage, 0.0);
}

TEST_F(FreezingCarriageTest, OneCriticalRollServesTheWholeBurst) {
    auto* unit = Place<Freezing>("freezing", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.5;
    std::vector<Creature*> crowd;
    // Six creatures from 0 to 100 units off the centre, with health so large that none dies or
    // runs low during the twelve bursts.
    for (int i = 0; i < 6; ++i) crowd.push_back(At(Far + Engine::Vector2{20.0f * static_cast<float>(i), 0.0f}, 1e9));
    std::set<long long> outcomes;
    for (int burst = 0; burst < 12; ++burst) {
        std::vector<double> before;
        for (const Creature* c : crowd) before.push_back(c->Health);
        unit->OnFreezingProjectileImpact(Far);
        const double first = before[0] - crowd[0]->Health;
        // Whatever the roll was, each creature must lose the same amount as the first; a roll per
        // creature would soon break this at a chance of 0.5.
        for (std::size_t i = 1; i < crowd.size(); ++i) EXPECT_DOUBLE_EQ(before[i] - crowd[i]->Health, first) << burst;
        // Health near 1e9 loses precision in the subtraction, so damage is cut to whole
        // thousandths before it counts as a distinct outcome.
        outcomes.insert(static_cast<long long>(first * 1000.0));
    }
    // With even odds, twelve bursts of one kind would come up about once in 2048 tries.
    EXPECT_EQ(outcomes.size(), 2u) << "both a critical and a plain burst should come up in 12";
}

TEST_F(FreezingCarriageTest, ABurstOverNothingLeavesTheMeterAlone) {
    auto* unit = Place<Freezing>("freezing", 1);
    ASSERT_NE(unit, nullptr);
    At(Far);
    unit->OnFreezingProjectileImpact(Far);
    const double dealt = unit->LastTotalDamage;
    // The meter must hold something first, or the comparison at the end would pass on two zeros.
    ASSERT_GT(dealt, 0.0);
    unit->OnFreezingProjectileImpact(Far + Engine::Vector2{0.0f, 2000.0f});
    EXPECT_DOUBLE_EQ(unit->LastTotalDamage, dealt);
}

TEST_F(FreezingCarriageTest, TheCarriageFiresFromItselfAndTheBurstFreezesItsTarget) {
    auto* unit = Place<Freezing>("freezing", 2);
    ASSERT_NE(unit, nullptr);
    unit->EffectOpacity = 0.4;
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !Shots<FreezingProjectile>().empty(); }, 10));
    // The pointer is read in the frame the shot appeared, before further steps let it hit and be
    // removed.
    FreezingProjectile* shot = Shots<FreezingProjectile>().front();
    EXPECT_FLOAT_EQ(shot->GetModulate().a, 0.4f);
    EXPECT_FLOAT_EQ(shot->AdditionalExplosionScale.x, 0.5f);
    // Launching the shot must also have started the cooldown.
    EXPECT_FALSE(unit->CanAttack());
    // From here the real flight runs, up to 120 frames, and the freeze has to arrive through the
    // projectile's own impact.
    ASSERT_TRUE(StepUntil([&] { return DebuffOf(orc, Debuff::Frozen) != nullptr; }, 120));
    EXPECT_GT(Taken(orc), 0.0);
}

TEST_F(FreezingCarriageTest, LowEffectsDimTheShot) {
    // The setting goes in before the carriage is placed, and the assert on LowEffectMode confirms
    // that a new carriage picks it up.
    ASSERT_TRUE(Global::Config().SetValue("low_effects_mode", true, "Display"));
    auto* unit = Place<Freezing>("freezing", 1);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->LowEffectMode);
    At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return !Shots<FreezingProjectile>().empty(); }, 10));
    EXPECT_FLOAT_EQ(Shots<FreezingProjectile>().front()->GetModulate().a, 0.15f);
}

} // namespace
