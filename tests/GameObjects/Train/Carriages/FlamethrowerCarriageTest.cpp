// The flamethrower: its star values (the muzzle's growth, the particles, damage with the
// combustion relic, the flame's opacity), the 0.25 s tick with its catch-up multiplier, the
// roar throttled in real time, pause keeping the emitter's state, the flamer relic's burn, and
// the flame's area held at its cap from star 7 on.
#include <gtest/gtest.h>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Physics/Area2D.h"
#include "Game.h"
#include "GameObjects/Train/Carriages/Flamethrower.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"

namespace {

// Builds on the shared arena fixture with one helper that brings a flamethrower into a steady
// burning state. The tests then write its countdowns and creature list directly and run a chosen
// number of frames, so each timing rule can be checked against exact numbers. Tests of pure star
// values skip the helper and read the static functions or a freshly placed carriage.
class FlamethrowerCarriageTest : public ShootingArenaTest {
protected:
    // Hands back a carriage that is already burning a creature 150 units away, or null if placing
    // or lighting fails, so callers assert the result before use. The creature goes out through
    // the reference parameter. Critical hits are switched off because the tests compare damage
    // with exact multiples of Damage().
    Flamethrower* FiringAt(Creature*& orc, std::int64_t star = 1) {
        auto* unit = Place<Flamethrower>("flamethrower", star);
        if (!unit) return nullptr;
        unit->CriticalStrikeChance = 0.0;
        orc = At(Origin + Engine::Vector2{150.0f, 0.0f});
        if (!orc) return nullptr;
        // Firing alone is not enough: the flame's area must also have registered the creature, or
        // a tick would find nobody to hurt.
        if (!StepUntil([&] { return unit->IsFiring() && !unit->CreaturesInArea.empty(); }, 10)) return nullptr;
        return unit;
    }
};

TEST_F(FlamethrowerCarriageTest, FlameSettingsByStar) {
    struct Row {
        std::int64_t star;
        double muzzle;
        int particles;
    };
    // From star 2 the muzzle scale is 1 + 0.75 * 2^(star - 2): star 4 gives 1 + 0.75 * 4 = 4 and
    // star 7 gives 1 + 0.75 * 32 = 25. Star 1 stands apart at 1.0, where the formula would give
    // 1.375.
    for (const Row row : {Row{1, 1.0, 25}, Row{2, 1.75, 35}, Row{3, 2.5, 65}, Row{4, 4.0, 75}, Row{7, 25.0, 75}}) {
        SCOPED_TRACE(row.star);
        EXPECT_DOUBLE_EQ(Flamethrower::MuzzleScaleFor(row.star), row.muzzle);
        EXPECT_EQ(Flamethrower::ParticleCountFor(row.star), row.particles);
    }
    auto* three = Place<Flamethrower>("flamethrower", 3);
    ASSERT_NE(three, nullptr);
    match->Step(); // the settings follow at the end of the scaling's frame
    ASSERT_TRUE(three->Muzzle && three->FlameParticleEmitter);
    EXPECT_FLOAT_EQ(three->Muzzle->GetScale().x, 2.5f);
    EXPECT_EQ(three->FlameParticleEmitter->GetAmount(), 65);
    EXPECT_NEAR(three->FlameParticleEmitter->Params().lifetime, 1.35f, 1e-6);
    EXPECT_FLOAT_EQ(three->FlameParticleEmitter->Params().scaleMin, 2.5f);
}

TEST_F(FlamethrowerCarriageTest, DamageFollowsCombustionAndOpacityFollowsStarAndMode) {
    auto* two = Place<Flamethrower>("flamethrower", 2);
    ASSERT_NE(two, nullptr);
    const double plain = two->BaseDamage();
    ASSERT_TRUE(scene->relic_manager->AddRelic("combustion"));
    EXPECT_NEAR(two->BaseDamage(), 39.225, 1e-3);
    // The relic multiplies by 1.25, so the plain star 2 damage behind 39.225 is 31.38.
    EXPECT_NEAR(two->BaseDamage(), plain * 1.25, 1e-9);
    scene->relic_manager->RemoveRelic("combustion");
    EXPECT_NEAR(two->BaseDamage(), plain, 1e-9);

    struct Row {
        std::int64_t star;
        bool low;
        double effect;
        double opacity;
    };
    // The effect setting acts as an upper limit: at star 1 a setting of 1.0 leaves 0.55, while 0.3
    // wins over 0.55. Star 5 comes to 0.15 - 0.0333 = 0.1167.
    for (const Row row : {Row{1, false, 1.0, 0.55}, Row{1, false, 0.3, 0.3}, Row{5, false, 1.0, 0.15 - 0.1 / 3.0},
                          Row{15, true, 1.0, 0.03}, Row{4, false, 1.0, 0.55}}) {
        SCOPED_TRACE(row.star);
        // The fields are written straight onto one placed carriage, since FlameOpacity works from
        // their current values and needs no frame in between.
        two->StarLevel = row.star;
        two->LowEffectMode = row.low;
        two->EffectOpacity = row.effect;
        EXPECT_NEAR(two->FlameOpacity(), row.opacity, 1e-4);
    }
}

TEST_F(FlamethrowerCarriageTest, ALongFrameDealsItsMissedTicksAtOnce) {
    Creature* orc = nullptr;
    Flamethrower* unit = FiringAt(orc);
    ASSERT_NE(unit, nullptr);
    const double before = Taken(orc);
    unit->_TickCountdown = 0.25;
    // One frame of 0.6 s uses up the 0.25 s countdown and runs 0.35 s over. That overrun holds one
    // more full tick and leaves 0.1 s, so two ticks are dealt and the next is due in 0.25 - 0.1 =
    // 0.15 s.
    match->Step(1, 0.6);
    EXPECT_NEAR(Taken(orc) - before, 2.0 * unit->Damage(), 1e-6);
    EXPECT_NEAR(unit->_TickCountdown, 0.15, 1e-6);
    // An empty flame restarts the countdown at a full tick.
    unit->CreaturesInArea.clear();
    unit->_TickCountdown = 0.001;
    EXPECT_FALSE(unit->DealTickDamage());
    // Emptied again just before the frame, so that the frame starts without a creature; the assert
    // after it confirms that none was registered meanwhile. A countdown of 0.001 carried over like
    // a normal tick would end near 0.234, so exactly 0.25 proves the restart.
    unit->CreaturesInArea.clear();
    match->Step();
    ASSERT_TRUE(unit->CreaturesInArea.empty());
    EXPECT_NEAR(unit->_TickCountdown, 0.25, 1e-9);
    // Losing the target stops the flame.
    orc->SetGlobalPosition(Far);
    ASSERT_TRUE(StepUntil([&] { return !unit->IsFiring(); }, 5));
    EXPECT_NEAR(unit->_TickCountdown, 0.25, 1e-9);
    // A cleared sound countdown lets the next burst of flame roar at once.
    EXPECT_DOUBLE_EQ(unit->_SoundCountdown, 0.0);
}

TEST_F(FlamethrowerCarriageTest, TheRoarIsThrottledInRealTime) {
    Creature* orc = nullptr;
    Flamethrower* unit = FiringAt(orc);
    ASSERT_NE(unit, nullptr);
    match->SetSpeed(3.0);
    unit->_SoundCountdown = 0.0;
    match->Step();
    EXPECT_NEAR(unit->_SoundCountdown, 0.33, 1e-9);
    // Counting game time would take off 0.6 s and run past the 0.33 s interval, so the value left
    // tells the two clocks apart.
    match->Step(12); // 0.2 s of real time, 0.6 s of game time
    EXPECT_NEAR(unit->_SoundCountdown, 0.33 - 0.2, 1e-6);
    match->SetSpeed(1.0);
    // A long train: every 2.64 s.
    for (int i = 0; i < 8; ++i) ASSERT_NE(match->AddTestGun(i + 1), nullptr); // distinct stars: no merging
    // Zero makes a roar due in the next frame, which leaves the freshly chosen interval in the
    // countdown. The expected 2.64 is eight times 0.33.
    unit->_SoundCountdown = 0.0;
    match->Step();
    EXPECT_NEAR(unit->_SoundCountdown, 2.64, 1e-9);
}

TEST_F(FlamethrowerCarriageTest, PauseRemembersTheEmitter) {
    Creature* orc = nullptr;
    Flamethrower* unit = FiringAt(orc);
    ASSERT_NE(unit, nullptr);
    // No frame runs between the switches, so the emitter must stop and resume within the pause
    // change itself, not through targeting.
    Game::SetIsPaused(true);
    EXPECT_FALSE(unit->IsFiring());
    Game::SetIsPaused(false);
    EXPECT_TRUE(unit->IsFiring());
    // A flame that was already out before the pause must not be lit by the unpausing.
    unit->StopFiring();
    Game::SetIsPaused(true);
    Game::SetIsPaused(false);
    EXPECT_FALSE(unit->IsFiring());
}

TEST_F(FlamethrowerCarriageTest, FlamerBurnsSurvivorsWithThreeStacks) {
    ASSERT_TRUE(scene->relic_manager->AddRelic("flamer"));
    Creature* orc = nullptr;
    Flamethrower* unit = FiringAt(orc);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Taken(orc) > 0.0; }, 30));
    const Debuff* burn = DebuffOf(orc, Debuff::Burning);
    ASSERT_NE(burn, nullptr);
    const std::int64_t first = burn->GetBurningStacks(); // a new burn takes its first stacks twice
    // A direct call lays on a second helping without waiting for the countdown; the difference in
    // stacks then shows what one tick adds.
    unit->DealTickDamage();
    EXPECT_EQ(burn->GetBurningStacks() - first, 3);
}

TEST_F(FlamethrowerCarriageTest, TheFlamesAreaStopsGrowingAtItsCap) {
    auto* seven = Place<Flamethrower>("flamethrower", 7);
    auto* thirteen = Place<Flamethrower>("flamethrower", 13, Origin + Engine::Vector2{0.0f, 20000.0f});
    ASSERT_TRUE(seven && thirteen);
    match->Step();
    for (Flamethrower* unit : {seven, thirteen}) {
        ASSERT_TRUE(unit->Muzzle && unit->FlameArea);
        // The area is a child scale on top of the muzzle's, so it has to shrink as the muzzle
        // grows: at star 7 it is 20 / 25 = 0.8, and at star 13 it is 20 / 1537, about 0.013. The
        // muzzle itself keeps growing.
        EXPECT_NEAR(unit->Muzzle->GetScale().x * unit->FlameArea->GetScale().x, 20.0, 1e-4);
        EXPECT_FLOAT_EQ(unit->FlameParticleEmitter->Params().scaleMin, 20.0f);
    }
    EXPECT_FLOAT_EQ(seven->Muzzle->GetScale().x, 25.0f);
    EXPECT_NEAR(thirteen->Muzzle->GetScale().x, 1.0 + 0.75 * 2048.0, 1e-2);
}

} // namespace
