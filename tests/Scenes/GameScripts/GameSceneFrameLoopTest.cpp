// The match's frame loop: the performance mode from the frame rate and the crowd, the limits
// rows by device and speed, what a pause freezes, the run clock's copies into the statistics,
// the requested save, the basic income, auto-opened relic chests and the window focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/OSTestAccess.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Game.h"
#include "Global/Cheats.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Relics/RelicChest.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/AllInReadyNotification.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

using Mode = GameScene::PerformanceMode;

LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// Adds to the quiet-field match what the frame loop reacts to: the crowd, the frame cap and the
// device name. The tests write scene fields directly and then run frames, or call one method by
// itself with a chosen delta.
class GameSceneFrameLoopTest : public QuietFieldMatchTest {
protected:
    void TearDown() override {
        // The limits test renames the device to Android through a static call. Resetting it here
        // keeps that name from choosing the limits row of the next test.
        QuietFieldMatchTest::TearDown();
        Engine::OSTestAccess::Reset();
    }
    // Brings the registry to n creatures, far from the objective.
    void Crowd(std::size_t n) {
        while (scene->creatures.Size() > n) scene->EmergencyCreatureRemove(*scene->creatures.begin());
        // An ASSERT in a helper returns from the helper alone, so a failed spawn ends this loop
        // instead of repeating it forever, while the calling test still goes on.
        while (scene->creatures.Size() < n)
            ASSERT_NE(match->Spawn("orc", CreatureType::Weak, {1400.0f, 50.0f + float(scene->creatures.Size() % 800)}), nullptr);
    }
    void Cap(int fps) { Global::Config().SetValue("fps_cap", Engine::ConfigValue(fps), "Display"); }
};

// In these rows three frames below the ceiling is already Light and fifteen below is Heavy: 57 and
// 45 for a cap of 60, 27 and 15 for 30. The 0 and 144 caps behave like 60, which is why 100 under
// a cap of 144 stays Off.
TEST_F(GameSceneFrameLoopTest, TheFrameRateSwitchesAtOnceBelowTheCeiling) {
    // Cap, frame rate -> mode after one frame (starting from Off).
    struct Case {
        int cap;
        double fps;
        Mode mode;
    };
    for (const Case& c : std::vector<Case>{{60, 58.0, Mode::Off},
                                           {60, 57.0, Mode::Light},
                                           {60, 45.0, Mode::Heavy},
                                           {60, 46.0, Mode::Light},
                                           {0, 57.0, Mode::Light},
                                           {0, 58.0, Mode::Off},
                                           {144, 57.0, Mode::Light},
                                           {144, 100.0, Mode::Off},
                                           {30, 27.0, Mode::Light},
                                           {30, 15.0, Mode::Heavy}}) {
        Cap(c.cap);
        // Each row has to start from Off, or the mode left by the row before would decide the
        // result. It also shows that Heavy is reached in one frame, without passing through Light.
        scene->performance_mode = Mode::Off;
        match->SetFps(c.fps);
        match->Step();
        EXPECT_EQ(scene->performance_mode, c.mode) << "cap " << c.cap << " at " << c.fps;
    }
}

// The limits here are 133, 175 and 200. Reaching 200 gives Heavy at once. On the way back 180 lies
// between the upper two and gives Light, 150 lies between the lower two and changes nothing, and
// 132 is below the first and gives Off.
TEST_F(GameSceneFrameLoopTest, ACrowdSwitchesToHeavyAtOnceAndTheWayBackWaitsThreeSeconds) {
    Crowd(200);
    scene->UpdatePerformanceMode(0.016);
    EXPECT_EQ(scene->performance_mode, Mode::Heavy);
    // Creatures -> mode after 3 s with a good frame rate, from Heavy.
    for (const auto& [n, mode] : std::vector<std::pair<std::size_t, Mode>>{{180, Mode::Light}, {150, Mode::Heavy}, {132, Mode::Off}}) {
        scene->performance_mode = Mode::Heavy;
        scene->_time_since_performance_increase_seconds = 0.0;
        Crowd(n);
        // The delta is passed in directly, so 2.9 and then 0.2 add up to 3.1 seconds and cross the
        // three-second wait on the second call, with no real frames in between.
        scene->UpdatePerformanceMode(2.9);
        EXPECT_EQ(scene->performance_mode, Mode::Heavy) << n << " before 3 s";
        scene->UpdatePerformanceMode(0.2);
        EXPECT_EQ(scene->performance_mode, mode) << n;
    }
    // Between the thresholds the time keeps growing: the next count below the first turns it Off.
    scene->performance_mode = Mode::Heavy;
    scene->_time_since_performance_increase_seconds = 0.0;
    Crowd(150);
    // 3.5 seconds are already past the wait, but 150 creatures leave the mode alone. As the time
    // is kept, the call with only 0.01 seconds below is enough once the count drops to 100.
    scene->UpdatePerformanceMode(3.5);
    EXPECT_EQ(scene->performance_mode, Mode::Heavy);
    Crowd(100);
    scene->UpdatePerformanceMode(0.01);
    EXPECT_EQ(scene->performance_mode, Mode::Off);
}

// The faster rows hold about two thirds of the slower ones, rounded down in the first two numbers:
// 133 becomes 88, 175 becomes 116, and on the other device 75 becomes 50 and 100 becomes 66.
TEST_F(GameSceneFrameLoopTest, TheLimitsRowFollowsTheDeviceAndTheSpeed) {
    using L = GameScene::Limits;
    EXPECT_EQ(GameScene::LimitsFor(false, 1.0), (L{133, 175, 200}));
    EXPECT_EQ(GameScene::LimitsFor(false, 3.0), (L{88, 116, 132}));
    EXPECT_EQ(GameScene::LimitsFor(true, 2.0), (L{75, 100, 150}));
    EXPECT_EQ(GameScene::LimitsFor(true, 5.0), (L{50, 66, 99}));
    EXPECT_EQ(scene->limits, (L{133, 175, 200}));
    scene->_SetGameSpeed(3.0);
    EXPECT_EQ(scene->limits, (L{88, 116, 132}));
    Engine::OSTestAccess::SetName("Android");
    // The speed is the same as before. Setting it again has to rebuild the row, because the device
    // name has changed since.
    scene->_SetGameSpeed(3.0);
    EXPECT_EQ(scene->limits, (L{50, 66, 99}));
    // 98 is well above the middle limit of 66 and still leaves the mode Off, so on the way up that
    // limit does not count. The third limit is inclusive: 99 creatures already mean Heavy.
    Crowd(98);
    scene->UpdatePerformanceMode(0.016);
    EXPECT_EQ(scene->performance_mode, Mode::Off);
    Crowd(99);
    scene->UpdatePerformanceMode(0.016);
    EXPECT_EQ(scene->performance_mode, Mode::Heavy);
    scene->_SetGameSpeed(1.0);
    EXPECT_EQ(scene->limits, (L{75, 100, 150}));
}

TEST_F(GameSceneFrameLoopTest, APauseFreezesTheClockCooldownIncomeRecruitmentAndTrain) {
    // Each clock needs its condition before it runs: the cooldown counts only when unlocked,
    // income needs a rate and gold, and recruitment needs its flag.
    scene->all_in_unlocked = true;
    GameVars::AllInCooldownRemainingSeconds = 100.0;
    GameVars::BasicIncome = 0.01;
    GameVars::GoldCount = N(1000);
    scene->_recruitment_active = true;
    Train* train = scene->GetTrain();
    ASSERT_TRUE(train && train->Head());
    // One second of play gives every timer a value other than its start. Otherwise a timer that
    // never ran would pass as a frozen one.
    match->RunFor(1.0);
    const double clock = GameVars::ElapsedTimeSeconds;
    const double cooldown = GameVars::AllInCooldownRemainingSeconds;
    const double income = scene->_basic_income_timer;
    const double recruit = scene->_recruitment_timer;
    const Engine::Vector2 head = train->Head()->GetGlobalPosition();
    EXPECT_GT(income, 0.5);
    EXPECT_GT(recruit, 0.5);
    EXPECT_LT(cooldown, 99.5);
    Game::PauseGame();
    // Frames still run during the pause, and the comparisons below are exact: a paused frame may
    // not add even a tiny delta to the clocks or the train's position.
    match->Step(120);
    EXPECT_TRUE(scene->is_paused);
    EXPECT_EQ(GameVars::ElapsedTimeSeconds, clock);
    EXPECT_EQ(GameVars::AllInCooldownRemainingSeconds, cooldown);
    EXPECT_EQ(scene->_basic_income_timer, income);
    EXPECT_EQ(scene->_recruitment_timer, recruit);
    EXPECT_EQ(train->Head()->GetGlobalPosition(), head);
    Game::UnpauseGame();
    match->Step(10);
    EXPECT_GT(GameVars::ElapsedTimeSeconds, clock);
    EXPECT_FALSE(train->Head()->GetGlobalPosition() == head);
}

TEST_F(GameSceneFrameLoopTest, TheRunClockCarriesTheScoreAndScalingIntoTheStatistics) {
    GameVars::SetScore(N(12));
    // The score was set straight in GameVars, so it takes a frame for the run clock to copy it
    // into the statistics.
    match->Step();
    EXPECT_EQ(scene->stats.Score, N(12));
    EXPECT_DOUBLE_EQ(scene->stats.TimeElapsed, GameVars::ElapsedTimeSeconds);
    EXPECT_DOUBLE_EQ(scene->stats.Scaling, 1.0) << "no director";
}

TEST_F(GameSceneFrameLoopTest, BasicIncomePaysGoldTimesTheRateEveryTenSeconds) {
    GameVars::BasicIncome = 0.01;
    GameVars::GoldCount = N(10000);
    // The first run stops just short of ten seconds and the second ends at 10.1, so exactly one
    // payment falls between the checks: 10000 * 0.01 = 100.
    match->RunFor(9.9);
    EXPECT_EQ(GameVars::GoldCount, N(10000));
    match->RunFor(0.2);
    // Added gold reaches GoldCount with a later frame, not at the moment of payment, so one more
    // frame is run before the total is read.
    match->Step();
    EXPECT_EQ(GameVars::GoldCount, N(10100));
    EXPECT_TRUE(scene->basic_income_gpm.GetGoldPerMinute().is_greater_than_zero());
}

TEST_F(GameSceneFrameLoopTest, TheAllInCooldownEndsWithTheReadyNotificationOnlyForItsOwner) {
    // The counter is static and may already have counted earlier notifications, so only the
    // difference is checked.
    const int shown = AllInReadyNotification::ShownCount;
    scene->all_in_unlocked = false;
    GameVars::AllInCooldownRemainingSeconds = 0.5;
    match->RunFor(1.0);
    EXPECT_DOUBLE_EQ(GameVars::AllInCooldownRemainingSeconds, 0.5);
    scene->all_in_unlocked = true;
    // The run is twice as long as the 0.5 seconds left, so the exact 0.0 below shows that the
    // cooldown stops at zero and does not go negative.
    match->RunFor(1.0);
    EXPECT_EQ(GameVars::AllInCooldownRemainingSeconds, 0.0);
    EXPECT_EQ(AllInReadyNotification::ShownCount, shown + 1);
    match->RunFor(1.0);
    EXPECT_EQ(AllInReadyNotification::ShownCount, shown + 1);
}

TEST_F(GameSceneFrameLoopTest, ARequestedSaveIsWrittenAtTheEndOfTheNextFrameWithTheBossInside) {
    Creature* boss = match->Spawn("orc", CreatureType::Boss, {1400.0f, 100.0f});
    ASSERT_NE(boss, nullptr);
    EXPECT_NE(GameSaveFile::SaveState(), Engine::ErrorCode::Ok) << "the ordinary save refuses a living boss";
    // The flag gets past the check that has just refused the save. It works once: the frame that
    // writes the file also clears it.
    scene->_force_save_next_frame = true;
    match->Step();
    EXPECT_FALSE(scene->_force_save_next_frame);
    EXPECT_DOUBLE_EQ(scene->_last_save, GameVars::ElapsedTimeSeconds);
    EXPECT_TRUE(GameSaveFile::Exists());
}

TEST_F(GameSceneFrameLoopTest, TwelveOldChestsOpenTenThenTwo) {
    // Opening stays off while the chests are added and aged, so the first frame after switching it
    // on meets all twelve together.
    GameVars::AutoOpenRelicChests = false;
    for (int i = 0; i < 12; ++i) {
        RelicChest* chest = RelicChest::Create({600.0f, 300.0f});
        ASSERT_NE(chest, nullptr);
        scene->relic_chests.emplace_back(chest);
    }
    // Moving the run clock ages every chest at once without running frames.
    GameVars::ElapsedTimeSeconds += 61.0;
    GameVars::AutoOpenRelicChests = true;
    LogCapture log;
    const LargeNumber rolls = GameVars::FreeRolls;
    match->Step();
    EXPECT_EQ(scene->relic_chests.size(), 2u);
    match->Step();
    EXPECT_TRUE(scene->relic_chests.empty());
    // The player owns none of the offered relics: each chest gives 50 free rolls.
    EXPECT_EQ(log.Count("Auto-add failed (no relic available for picking)"), 12);
    // 12 * 50 = 600, counted over both frames from the rolls read before the first.
    EXPECT_EQ(GameVars::FreeRolls, rolls.add_int(600));
}

TEST_F(GameSceneFrameLoopTest, TheWindowsFocusSetsTabbedOut) {
    Engine::OS::Get().FocusChanged.Emit(false);
    EXPECT_TRUE(scene->tabbed_out);
    Engine::OS::Get().FocusChanged.Emit(true);
    EXPECT_FALSE(scene->tabbed_out);
}

TEST(GameSceneRecruitment, TheFirstLevelSwitchesRecruitmentOnAndAContinuedRunKeepsIt) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartRun();
    match.BuyFirstChest();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->_recruitment_active);
    // The upgrade has to set the scene's flag during this call, as no frame runs before the check.
    ASSERT_EQ(EliteUpgrades::Recruitment().IncreaseLevel(1, true), 1);
    EXPECT_TRUE(scene->_recruitment_active);
    const LargeNumber miners = GameVars::OtherMiners;
    match.RunFor(5.1);
    EXPECT_TRUE(GameVars::OtherMiners.is_greater_than(miners));
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    ASSERT_EQ(match.ContinueRun(), MatchHarness::ContinueResult::Run);
    // The scene is fetched again after the run is continued, since the earlier pointer belongs to
    // the run before it.
    EXPECT_TRUE(match.Scene()->_recruitment_active);
    Cheats::Immunity = false;
}

// No run is started, so the harness is still in the menu. The train has to move there although the
// run clock stands still.
TEST(GameSceneFrameLoopMenu, TheMenuWorldKeepsItsClockStillAndItsTrainRunning) {
    MatchHarness match;
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    Train* train = scene->GetTrain();
    ASSERT_TRUE(train && train->Head());
    const Engine::Vector2 head = train->Head()->GetGlobalPosition();
    const double clock = GameVars::ElapsedTimeSeconds;
    match.Step(30);
    EXPECT_EQ(GameVars::ElapsedTimeSeconds, clock);
    EXPECT_FALSE(train->Head()->GetGlobalPosition() == head);
}

} // namespace
