// The gravity carriage: its star values and the ball's settings, the aim moved onto the track
// near the objective, and Smart targeting sending each ball to a new creature until all in reach
// have had one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Projectiles/Types/GravityBall.h"
#include "GameObjects/Train/Carriages/Gravity.h"
#include "ShootingArenaTest.h"

namespace {

// Uses the shared arena fixture as it is. The tests go from the carriage's computed star values,
// to the ball that receives them, to where the ball is aimed and whom it is thrown at. Internal
// fields are compared with the live projectile, so a value that is computed but not handed over
// shows up.
class GravityCarriageTest : public ShootingArenaTest {};

TEST_F(GravityCarriageTest, StarValues) {
    auto* one = Place<Gravity>("gravity", 1);
    auto* two = Place<Gravity>("gravity", 2, Origin + Engine::Vector2{0.0f, 3000.0f});
    auto* five = Place<Gravity>("gravity", 5, Origin + Engine::Vector2{0.0f, 6000.0f});
    ASSERT_TRUE(one && two && five);
    EXPECT_DOUBLE_EQ(one->_PullStrength, 350.0);
    EXPECT_DOUBLE_EQ(one->_EaseOut, -4.0);
    EXPECT_DOUBLE_EQ(one->_MaxOpacity, 1.0);
    EXPECT_FLOAT_EQ(one->_TargetScale.x, 1.0f);
    EXPECT_NEAR(two->_PullStrength, 1080.625, 1e-3);
    EXPECT_NEAR(two->AreaOfEffect(), 255.15, 1e-3);
    // The scale follows the area: 255.15 / 180 = 1.4175, equal on both axes.
    EXPECT_NEAR(two->_TargetScale.x, 1.4175, 1e-5);
    EXPECT_NEAR(two->_TargetScale.y, 1.4175, 1e-5);
    EXPECT_NEAR(two->_EaseOut, -2.3981, 1e-4);
    EXPECT_DOUBLE_EQ(two->_MaxOpacity, 1.0);
    // Full opacity still holds at star 2, but by star 5 the ceiling has come down to 0.81.
    EXPECT_NEAR(five->_MaxOpacity, 0.81, 1e-9);
}

TEST_F(GravityCarriageTest, TheBallCarriesTheCarriagesValuesAndDealsNoDamage) {
    auto* unit = Place<Gravity>("gravity", 5);
    ASSERT_NE(unit, nullptr);
    // Chosen above the star 5 ceiling of 0.81, so the ball's alpha shows that the lower of the two
    // wins.
    unit->EffectOpacity = 0.9;
    Creature* orc = At(Origin + Engine::Vector2{300.0f, 0.0f});
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !Shots<GravityBall>().empty(); }, 10));
    const GravityBall* ball = Shots<GravityBall>().front();
    EXPECT_NEAR(ball->GetPullStrength(), unit->_PullStrength, 1e-9);
    EXPECT_NEAR(ball->GetMaxRadius(), unit->AreaOfEffect(), 1e-9);
    EXPECT_NEAR(ball->GetEaseOutDecay(), unit->_EaseOut, 1e-9);
    EXPECT_FLOAT_EQ(ball->TargetScale.x, unit->_TargetScale.x);
    EXPECT_NEAR(ball->GetModulate().a, 0.81, 1e-6);
    EXPECT_FALSE(unit->CanAttack());
    // Two seconds of frames give the ball time to reach and hold the creature, so zero damage is
    // not just a matter of checking too early.
    for (int i = 0; i < 120; ++i) match->Step();
    EXPECT_DOUBLE_EQ(Taken(orc), 0.0);

    // The mode is switched on the placed carriage and affects the next ball. The higher attack
    // speed brings that ball within the 200 frames.
    unit->LowEffectMode = true;
    unit->SetAttackSpeed(5.0);
    ASSERT_TRUE(StepUntil([&] { return Shots<GravityBall>().size() >= 2; }, 200));
    // The last entry is taken as the newest ball; the earlier one was made before the switch and
    // says nothing about the low setting.
    EXPECT_NEAR(Shots<GravityBall>().back()->GetModulate().a, 0.05, 1e-6);
}

TEST_F(GravityCarriageTest, AnAimNearTheObjectiveLandsOnTheClosestTrackPoint) {
    auto* unit = Place<Gravity>("gravity", 1);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(scene->objective, nullptr);
    const Engine::Vector2 centre = scene->objective->GetGlobalPosition();
    // The two creatures lie on either side of the distance at which the aim changes: 150 units
    // from the objective is near enough for the track, 600 is not.
    Creature* close = At(centre + Engine::Vector2{150.0f, 0.0f});
    Creature* away = At(centre + Engine::Vector2{600.0f, 0.0f});
    ASSERT_TRUE(close && away);
    const Engine::Vector2 track = GameScene::GetClosestTrackPointTo(close->GetGlobalPosition());
    // AimFor is called without running a frame, so both creatures are still where they were placed
    // and their positions can serve as expected values.
    const Engine::Vector2 aim = unit->AimFor(close, 1.0 / 60.0);
    EXPECT_NEAR(aim.x, track.x, 1e-3);
    EXPECT_NEAR(aim.y, track.y, 1e-3);
    // Away from the objective the aim stays at the creature (standing still: no look-behind).
    const Engine::Vector2 plain = unit->AimFor(away, 1.0 / 60.0);
    EXPECT_NEAR(plain.x, away->GetGlobalPosition().x, 1e-3);
    EXPECT_NEAR(plain.y, away->GetGlobalPosition().y, 1e-3);
}

TEST_F(GravityCarriageTest, SmartSendsEachBallToANewCreatureThenTheLatestAgain) {
    auto* unit = Place<Gravity>("gravity", 1);
    ASSERT_NE(unit, nullptr);
    unit->SetTargeting(TargetingType::Smart);
    unit->SetAttackSpeed(5.0);
    unit->StickyTargeting = true;
    std::vector<Creature*> orcs;
    // Three creatures at the same horizontal offset, at heights -150, 0 and 150 around the
    // carriage, all within reach.
    for (int i = 0; i < 3; ++i) orcs.push_back(At(Origin + Engine::Vector2{200.0f, -150.0f + 150.0f * static_cast<float>(i)}));
    for (Creature* orc : orcs) ASSERT_NE(orc, nullptr);
    std::vector<std::int64_t> thrown;
    for (std::size_t balls = 1; balls <= 4; ++balls) {
        // Exclusions gains an entry when a ball is thrown at a new creature, and the running
        // cooldown shows that the throw went through. The size can't pass three here, so the
        // fourth round waits with min(4, 3) = 3.
        ASSERT_TRUE(StepUntil([&] { return unit->Exclusions.size() >= std::min<std::size_t>(balls, 3) && !unit->CanAttack(); }, 120))
            << balls;
        if (balls <= 3) {
            ASSERT_EQ(unit->Exclusions.size(), balls);
            thrown.push_back(unit->Exclusions.back().Id());
        } else {
            // The list was already full after the third ball, so its size can't reveal the fourth
            // throw. Counting balls in the scene does.
            ASSERT_TRUE(StepUntil([&] { return Shots<GravityBall>().size() >= 4; }, 120));
            ASSERT_EQ(unit->Exclusions.size(), 3u);
            EXPECT_EQ(unit->Exclusions.back().Id(), thrown.back()); // the latest, thrown at again
        }
    }
    // Sorted after the loop, because the fourth round needs the throwing order to know the latest
    // creature. With equal ids side by side, std::unique returns the end just when all three
    // differ.
    std::sort(thrown.begin(), thrown.end());
    EXPECT_EQ(std::unique(thrown.begin(), thrown.end()), thrown.end());
    // A change of targeting drops the memory of who has had a ball, so a later return to Smart
    // starts afresh.
    unit->SetTargeting(TargetingType::Strongest);
    EXPECT_TRUE(unit->Exclusions.empty());
}

} // namespace
