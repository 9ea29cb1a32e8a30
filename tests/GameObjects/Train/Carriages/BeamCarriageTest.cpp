// The beam carriage: its star table and the scale of its beams, the firing rhythm in the arena
// (ticks every 0.33 s from the first frame of its first firing, the rest, later firings ticking
// first after 0.33 s), what a tick does to the creatures inside, the spinning-beams relic held
// once and twice, and the long beam closing during the game-over pause.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game.h"
#include "GameObjects/Projectiles/Types/BeamProjectile.h"
#include "GameObjects/Train/Carriages/Beam.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"

namespace {

// Beams here are permanent parts of the carriage that keep lists of the creatures inside them, so
// the tests either let frames run the firing cycle or switch processing off and deal ticks by
// hand. Stepping a few frames first matters in both cases, because the hit boxes fill and the
// beams take their scale only as frames pass. The spinning relic swaps the long beam for two
// turning ones, and the fixture's helper adds one copy per call. The last test leaves the game
// paused, which the fixture undoes.
class BeamCarriageTest : public ShootingArenaTest {
protected:
    // Lifts the pause here rather than at the end of the test, so it is lifted even when a failed
    // assertion leaves the test early.
    void TearDown() override {
        Game::UnpauseGame();
        ShootingArenaTest::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test runs on and would then check
    // a carriage without the relic.
    void HoldSpinningBeams() { ASSERT_TRUE(scene->relic_manager->AddRelic("spinning_beams")); }
    static bool Lists(const BeamProjectile* beam, const Creature* creature) {
        for (const CreatureRef& ref : beam->CreaturesInHitBox)
            if (ref.Get() == creature) return true;
        return false;
    }
};

TEST_F(BeamCarriageTest, StarTableAndTheScaleOfItsBeams) {
    struct Case {
        std::int64_t star;
        double duration;
        double width;
        double scale;
        double max_opacity;
    };
    // A value of -1 marks a figure that is not checked for that star. At star 2 the multiplier is
    // about 1.67, so the width is 66 * (1 + 1.4 * 1.67) = 220.31, and the scale grows faster than
    // the width: 5.5745 times against 3.338.
    for (const Case& c : {Case{1, 2.0, 66.0, 1.0, 1.0}, Case{2, 2.8, 220.31, 5.5745, 1.0}, Case{5, 5.2, -1.0, -1.0, 0.38125},
                          Case{10, 9.2, -1.0, 133.104, -1.0}}) {
        auto* unit = Place<Beam>("beam", c.star);
        ASSERT_NE(unit, nullptr) << c.star;
        const double m = DefensiveCarriage::GetDefaultMultiplier(c.star);
        EXPECT_NEAR(unit->Duration, c.duration, 1e-9) << c.star;
        EXPECT_NEAR(unit->BeamWidth, 66.0 * (1.0 + 1.4 * m), 1e-9) << c.star;
        if (c.width > 0.0) { EXPECT_NEAR(unit->BeamWidth, c.width, 0.005) << c.star; }
        // The star counts twice here, once directly and once through m: star 1 gives 0.1, star 2
        // gives 0.1 + 0.1 * 1 * 1.67 = 0.267.
        EXPECT_NEAR(unit->RotationSpeed, 0.1 + 0.1 * static_cast<double>(c.star - 1) * m, 1e-9) << c.star;
        if (c.max_opacity > 0.0) { EXPECT_NEAR(unit->_MaxOpacity, c.max_opacity, 1e-12) << c.star; }
        EXPECT_NEAR(unit->BaseDamage(), 10.0 * (1.0 + 0.9 * m), 1e-9) << c.star;
        EXPECT_NEAR(unit->BaseAttackSpeed(), 0.25 * (1.0 + 0.5 * m), 1e-9) << c.star;
        if (c.scale > 0.0) { EXPECT_NEAR(unit->BeamScale(), c.scale, 5e-4) << c.star; }
        match->Step(); // the beams are scaled at the end of the entering frame
        for (BeamProjectile* beam : {unit->BeamProj(), unit->SpinningBeam1(), unit->SpinningBeam2()}) {
            ASSERT_NE(beam, nullptr);
            EXPECT_NEAR(beam->GetScale().x, unit->BeamScale(), 1e-3) << c.star;
            EXPECT_NEAR(beam->GetScale().y, unit->BeamScale(), 1e-3) << c.star;
        }
    }
    // The figures for stars 5 and 9 lie on one line from 0.5 down to 0.025, travelled by star /
    // 20: star 5 is 0.25 of the way at 0.38125, star 9 is 0.45 of the way at 0.28625.
    EXPECT_NEAR(Place<Beam>("beam", 9)->_MaxOpacity, 0.5 + (0.025 - 0.5) * 0.45, 1e-12);
    // Carried on to star 30 that line would reach -0.2125, so the opacity has to stop at its lower
    // end.
    EXPECT_NEAR(Place<Beam>("beam", 30)->_MaxOpacity, 0.025, 1e-12);
}

TEST_F(BeamCarriageTest, FiresTwoSecondsTickingEveryThirdOfASecondThenRestsFourSeconds) {
    auto* unit = Place<Beam>("beam", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    // Enough health to outlast every tick, so the target never dies and cuts a firing short.
    Creature* orc = At(Origin + Engine::Vector2{400.0f, 0.0f}, 1e12);
    ASSERT_NE(orc, nullptr);
    // Frame numbers of each firing's start and end, and of every tick.
    std::vector<int> starts, stops, ticks;
    bool firing = false;
    double taken = 0.0;
    // Nine seconds hold a firing of 2 s, the rest of 4 s (one over the attack speed of 0.25) and
    // the start of a second firing with its first tick.
    for (int frame = 0; frame < 60 * 9; ++frame) {
        match->Step();
        // Starts and stops are found by comparing with the previous frame's state, so a firing
        // still running when the loop ends has a start but no stop.
        if (unit->IsFiring && !firing) starts.push_back(frame);
        if (!unit->IsFiring && firing) stops.push_back(frame);
        firing = unit->IsFiring;
        if (Taken(orc) > taken) ticks.push_back(frame);
        taken = Taken(orc);
    }
    ASSERT_GE(starts.size(), 2u);
    ASSERT_GE(stops.size(), 1u);
    // 2.0 s of firing, then the cooldown of one attack interval (4 s).
    EXPECT_NEAR(stops[0] - starts[0], 120, 1);
    EXPECT_NEAR(starts[1] - stops[0], 240, 2);
    std::vector<int> first, second;
    for (int tick : ticks) (tick < starts[1] ? first : second).push_back(tick);
    // Ticks fall 1, 21, 41, 61, 81 and 101 frames after the start, which makes six; a seventh at
    // 121 would come after the firing has ended.
    ASSERT_GE(first.size(), 6u);
    // Firing starts at the end of a frame's step; the next frame is its first.
    EXPECT_EQ(first[0], starts[0] + 1) << "the first firing ticks in its first frame";
    // 0.33 s is the 20th frame at 60 a second.
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i] - first[i - 1], 20) << i;
    // The first group takes in everything up to the second start, so this also proves that no tick
    // lands during the rest.
    EXPECT_LE(first.back(), stops[0]);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0] - starts[1], 20) << "a later firing ticks first 0.33 s after it starts";
    EXPECT_FALSE(unit->LastTarget.Get() == nullptr);
}

TEST_F(BeamCarriageTest, ATickKillsAtOnceSkipsTheNotReadyAndWalksEveryCreatureInside) {
    auto* unit = Place<Beam>("beam", 1);
    ASSERT_NE(unit, nullptr);
    unit->SetProcess(false); // the ticks here are dealt by hand
    unit->CriticalStrikeChance = 0.0;
    // One point of health against a tick of 10, so the first tick kills it.
    Creature* frail = At(Origin + Engine::Vector2{200.0f, 0.0f}, 1.0);
    Creature* waiting = At(Origin + Engine::Vector2{400.0f, 0.0f}, 1e9);
    Creature* sturdy = At(Origin + Engine::Vector2{600.0f, 0.0f}, 1e9);
    ASSERT_TRUE(frail && waiting && sturdy);
    match->Step(3);
    waiting->ReadyToFight = false; // as if it were still coming onto the field
    BeamProjectile* beam = unit->BeamProj();
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->CreaturesInHitBox.size(), 3u);
    // The kill takes an entry out of the hit-box list during the walk over it. The two creatures
    // left must still be reached, or the sturdy one would show no damage.
    unit->DealTickDamage();
    EXPECT_FALSE(frail->IsAlive());
    EXPECT_FALSE(Lists(beam, frail)) << "a killing tick drops the creature at once";
    EXPECT_EQ(unit->Kills(), 1);
    EXPECT_EQ(Taken(waiting), 0.0);
    EXPECT_TRUE(Lists(beam, waiting)) << "a creature not ready to fight is kept";
    EXPECT_NEAR(Taken(sturdy), 10.0, 1e-9);
    waiting->ReadyToFight = true;
    unit->DealTickDamage();
    EXPECT_NEAR(Taken(waiting), 10.0, 1e-9);
    EXPECT_NEAR(Taken(sturdy), 20.0, 1e-9);
}

TEST_F(BeamCarriageTest, TheSpinningRelicOnceTicksBeamOneAndTwiceBothWithOneDamage) {
    auto* unit = Place<Beam>("beam", 1);
    ASSERT_NE(unit, nullptr);
    match->Step();
    HoldSpinningBeams();
    EXPECT_TRUE(unit->SpinningMode());
    EXPECT_NEAR(unit->BaseDamage(), 12.0, 1e-9) << "a fifth harder";
    EXPECT_FALSE(unit->BeamProj()->IsVisible());
    EXPECT_FALSE(unit->BeamProj()->IsMonitoring());
    EXPECT_TRUE(unit->SpinningBeam1()->IsVisible());
    EXPECT_FALSE(unit->SpinningBeam2()->IsVisible());
    unit->SetProcess(false); // keep the beams where they are
    // An even chance makes a shared roll tell apart from separate rolls in the comparison of the
    // two beams below.
    unit->CriticalStrikeChance = 0.5;
    Creature* ahead = At(Origin + Engine::Vector2{300.0f, 0.0f}, 1e12);
    // Beam 2 points the opposite way from beam 1. With processing off neither turns, so each
    // creature stays in its own beam.
    Creature* behind = At(Origin + Engine::Vector2{-300.0f, 0.0f}, 1e12);
    match->Step(3);
    // The entry hit is taken as the baseline, so that the tick dealt by hand is measured on its
    // own.
    const double entry = Taken(ahead);
    EXPECT_GT(entry, 0.0) << "entering a spinning beam is a hit of its own";
    EXPECT_EQ(Taken(behind), 0.0);
    unit->DealTickDamageSpinningBeams();
    EXPECT_GT(Taken(ahead), entry);
    EXPECT_EQ(Taken(behind), 0.0) << "beam 2 waits for the second copy";

    HoldSpinningBeams();
    EXPECT_TRUE(unit->SpinningBeam2()->IsVisible());
    match->Step(3);
    ASSERT_GT(Taken(behind), 0.0);
    // With separate rolls at 0.5 both creatures would agree in all twelve ticks only about once in
    // 4096 runs.
    for (int i = 0; i < 12; ++i) {
        const double a = Taken(ahead), b = Taken(behind);
        unit->DealTickDamageSpinningBeams();
        EXPECT_DOUBLE_EQ(Taken(ahead) - a, Taken(behind) - b) << "one damage for the whole tick, tick " << i;
    }
}

TEST_F(BeamCarriageTest, SpinningBeamsTurnAtOnePointFivePlusTheRateUpToTwoPointFive) {
    HoldSpinningBeams();
    struct Case {
        double bonus;
        double turn;
    };
    // The star-1 attack rate is 0.25, so 60 frames turn the beam by 1.5 + 0.25 = 1.75 radians. The
    // large bonus pushes the sum past the limit, and the turn stays at 2.5.
    for (const Case& c : {Case{0.0, 1.75}, Case{20.0, 2.5}}) {
        auto* unit = Place<Beam>("beam", 1, Origin + Engine::Vector2{0.0f, static_cast<float>(c.bonus) * 100.0f});
        ASSERT_NE(unit, nullptr);
        unit->_bonus_pct_atkspd_from_relics = c.bonus;
        match->Step();
        const float before = unit->SpinningBeam1()->GetRotation();
        match->Step(60);
        EXPECT_NEAR(unit->SpinningBeam1()->GetRotation() - before, c.turn, 1e-3) << c.bonus;
        EXPECT_FALSE(unit->IsFiring) << "the long beam never fires in spinning mode";
    }
}

TEST_F(BeamCarriageTest, TheLongBeamClosesDuringTheGameOverPause) {
    auto* unit = Place<Beam>("beam", 1);
    ASSERT_NE(unit, nullptr);
    At(Origin + Engine::Vector2{400.0f, 0.0f}, 1e12);
    ASSERT_TRUE(StepUntil([&] { return unit->IsFiring; }, 10));
    // Half a second into a firing of two, the beam is open and not about to end by itself.
    match->Step(30);
    ASSERT_TRUE(unit->BeamProj()->IsVisible());
    scene->_OnObjectiveKilled();
    Game::PauseGame();
    ASSERT_TRUE(Game::IsPaused());
    EXPECT_FALSE(unit->IsFiring);
    EXPECT_TRUE(unit->FocusLookAtLastTargetPos) << "it follows its target until the beam has closed";
    // Frames are still stepped here, so the closing has to make progress while the game counts as
    // paused.
    ASSERT_TRUE(StepUntil([&] { return !unit->FocusLookAtLastTargetPos; }, 60)) << "BeamEnded while paused";
    EXPECT_FALSE(unit->BeamProj()->IsVisible());
}

} // namespace
