// How a run ends: the objective's fall with its zoom and result screen, the cash-out with or
// without the result screen, save and exit, the speed the next run takes from the last, and the
// tickets a run wins on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Canvas/Camera2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/GameOverDialog.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Game/InGameSideBarUI.h"
#include "UI/Game/TicketGainedPopup.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/TicketGenerator.h"

namespace {

using Option = GameOverDialog::GameOverOption;

// The read's result is dropped on purpose: with no file the vector stays empty, and the caller
// asserts that it is not.
std::vector<std::uint8_t> SaveBytes() {
    std::vector<std::uint8_t> bytes;
    (void)Engine::FileSystem::ReadBytes(GameSaveFile::Path, bytes);
    return bytes;
}

// A started run on a quiet field whose objective can fall, with a save on disk.
class GameSceneEndsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Off here, unlike in the controls tests, because the objective has to take damage.
        Cheats::Immunity = false;
        match = std::make_unique<MatchHarness>();
        match->StartRun();
        match->BuyFirstChest();
        // Fixes a step at 1/60 s. The frame counts in these tests rest on it, such as 345 frames
        // for 5.75 s.
        match->SetFps(60.0);
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->objective, nullptr);
        ASSERT_TRUE(scene->started);
    }
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
    }
    // Ten times the remaining health leaves a wide margin, and the added 1.0 keeps the damage
    // above zero even with no health left.
    void KillObjective() { scene->objective->InflictDamage(scene->objective->Health * 10.0 + 1.0); }
    // Steps until the result screen shows; the frames it took, or none within 10 s.
    std::optional<int> FramesUntilResultScreen() {
        for (int frame = 1; frame <= 600; ++frame) {
            match->Step();
            if (GameOverDialog::Current()) return frame;
        }
        return std::nullopt;
    }
    // The world after the result screen's choice has been carried out.
    GameScene* WorldAfter(const Engine::WeakRef<GameScene>& old) {
        // Steps until the old world is gone and a new one is there, at most ten times. The scene
        // returned may still be null, so callers assert it. They pass a weak reference because the
        // old pointer cannot be tested once the scene is freed.
        for (int i = 0; i < 10 && (old.IsValid() || !match->Scene()); ++i) match->Step();
        match->Step(2);
        return match->Scene();
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
};

TEST_F(GameSceneEndsTest, WhenTheObjectiveFallsTheFieldStopsAtOnceTheSaveGoesAndTheResultScreenComesAt5point75s) {
    Creature* walker = match->Spawn("orc", CreatureType::Weak, {1200.0f, 200.0f}, 1e9);
    ASSERT_NE(walker, nullptr);
    // Half a second gets the creature moving, so that standing still later is a change and not how
    // it began.
    match->Step(30);
    ASSERT_EQ(walker->GetState(), CreatureState::Moving);
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    // A speed other than 1x is needed to tell the remembered speed, 2.0, from the 1x at which the
    // fall is played.
    match->SetSpeed(2.0);
    const Train* train = scene->GetTrain();
    ASSERT_NE(train, nullptr);

    KillObjective();
    EXPECT_TRUE(GameScene::IsGameOver);
    EXPECT_FALSE(GameSaveFile::Exists()) << "erased at once, long before the result screen";
    EXPECT_FALSE(GameOverDialog::IsVisible);
    EXPECT_TRUE(scene->stats.SessionRecorded) << "recorded at once";
    EXPECT_DOUBLE_EQ(GameScene::LastGameSpeed, 2.0);
    EXPECT_DOUBLE_EQ(match->Tree().GetTimeScale(), 1.0) << "the fall plays at 1x";
    EXPECT_EQ(walker->GetState(), CreatureState::Idle);
    EXPECT_TRUE(scene->objective->IsExploding()) << "the objective plays its dying sequence";
    ASSERT_NE(scene->GetDirector(), nullptr);
    EXPECT_TRUE(scene->GetDirector()->IsPaused());

    // Taken right after the fall and before the wait, so the comparisons below cover the whole
    // time up to the result screen.
    const double clock = GameVars::ElapsedTimeSeconds;
    const float progress = train->progress;
    const Engine::Vector2 where = walker->GetGlobalPosition();
    const Engine::Vector2 zoom = scene->camera->GetZoom();
    const std::optional<int> frames = FramesUntilResultScreen();
    ASSERT_TRUE(frames.has_value());
    // 5.75 s at 60 frames a second; the zoom begins with the next frame, and the steps of its
    // chain round to whole frames.
    EXPECT_GE(*frames, 345);
    EXPECT_LE(*frames, 347);
    EXPECT_DOUBLE_EQ(GameVars::ElapsedTimeSeconds, clock) << "the run clock stood still";
    EXPECT_EQ(train->progress, progress) << "the train stood still";
    EXPECT_EQ(walker->GetGlobalPosition(), where) << "the creatures stood still";
    EXPECT_NEAR(scene->camera->GetZoom().x, zoom.x + 0.3f, 1e-4);
    EXPECT_EQ(scene->camera->GetOffset(), GameScene::c_CameraOffset);
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_FALSE(scene->timer_label->IsVisible());
    EXPECT_FALSE(GameOverDialog::Current()->AfterContinueGoToMainMenu);
    EXPECT_DOUBLE_EQ(GameOverDialog::Current()->Records.TimeElapsedSeconds, clock);
    EXPECT_FALSE(GameSaveFile::Exists());
}

TEST_F(GameSceneEndsTest, TheResultScreensChoiceStartsARunGoesToTheMenuOrQuits) {
    struct Case {
        Option option;
        bool run_waits_for_first_chest;
        bool quits;
    };
    const Case cases[] = {
        {Option::RestartGame, true, false},
        {Option::ReturnToMainMenu, false, false},
        {Option::OpenBoonsMenu, false, false},
        {Option::QuitGame, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        // The old harness is destroyed before the next is built. Assigning directly would
        // construct the new one while the old still lived, and both use the same global game
        // state.
        match.reset();
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        const Engine::WeakRef<GameScene> old(scene);
        // Calls the two ends of the sequence directly and so skips the 5.75 s between them, which
        // another test covers.
        scene->_OnObjectiveKilled();
        scene->_ShowGameOverScreen();
        GameOverDialog* dialog = GameOverDialog::Current();
        ASSERT_NE(dialog, nullptr);
        // Made too early on purpose: the dialog has to ignore a choice until the player has
        // continued.
        dialog->Choose(c.option);
        EXPECT_EQ(GameOverDialog::Current(), dialog) << "no choice before Continue";
        if (c.option == Option::OpenBoonsMenu) {
            // Boons is offered once the boons menu is unlocked.
            MetaData& meta = Global::Meta();
            meta.Unlock(meta.UnlockableItems().at(1), true);
            for (const auto& n : meta.GetPendingUnlockableNotifications()) meta.MarkUnlockableNotificationAsViewed(n);
        }
        // Marks the profile as changed, so that finding no changes after quitting proves it was
        // written.
        Global::Meta().MarkChanges();
        ASSERT_TRUE(match->FinishGameOver(c.option));
        EXPECT_FALSE(GameOverDialog::IsVisible);
        EXPECT_FALSE(Game::IsDialogOpen);
        EXPECT_FALSE(Game::IsPaused());
        EXPECT_EQ(match->Os().quitCode, c.quits ? std::optional<int>(0) : std::nullopt);
        // Quitting builds no new world, so the scene pointer is still good here and its camera can
        // be checked. The other choices go on to the world that replaced it.
        if (c.quits) {
            EXPECT_EQ(scene->camera->GetZoom(), Engine::Vector2(1.0f, 1.0f));
            EXPECT_EQ(scene->camera->GetOffset(), GameScene::c_GameOverCameraOffset);
            EXPECT_FALSE(Global::Meta().HasChanges()) << "the profile is saved before quitting";
            continue;
        }
        GameScene* next = WorldAfter(old);
        EXPECT_FALSE(old.IsValid()) << "a fresh world replaced the run";
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->waiting_for_first_buy, c.run_waits_for_first_chest);
        EXPECT_FALSE(next->started);
        EXPECT_FALSE(GameScene::IsGameOver);
    }
}

TEST_F(GameSceneEndsTest, ACashOutThatEarnedNothingGoesStraightToTheMenuRecordedAndWithoutASave) {
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    // The run clock and the stats' own time are set together, so both give the same 3 s. That is
    // short enough to earn less than 1 EXP, and with no ticket there is nothing for a result
    // screen to show.
    GameVars::ElapsedTimeSeconds = scene->stats.TimeElapsed = 3.0;
    ASSERT_LT(scene->stats.CalculateEXP(), 1.0);
    ASSERT_EQ(scene->stats.TicketsEarned, 0);
    // The call below frees the scene before it returns, so from there on just this weak reference
    // may be asked about it.
    const Engine::WeakRef<GameScene> old(scene);
    // The menu's world replaces this one at once.
    scene->ShowScoreAndExitToMainMenu();
    EXPECT_FALSE(old.IsValid());
    EXPECT_FALSE(GameOverDialog::IsVisible) << "nothing to show";
    EXPECT_FALSE(GameSaveFile::Exists());
    // The profile's best time is the proof that the run was recorded, although no screen was
    // shown.
    EXPECT_DOUBLE_EQ(Global::Meta().GetBestTime(), 3.0) << "the run is in the profile's records";
    GameScene* menu = WorldAfter(old);
    EXPECT_FALSE(old.IsValid());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->started);
    EXPECT_FALSE(menu->waiting_for_first_buy);
    EXPECT_FALSE(GameSaveFile::Exists());
}

TEST_F(GameSceneEndsTest, ACashOutWithOneTicketAndLessThanOneEXPShowsTheResultScreenThatReturnsToTheMenu) {
    // Weak kills alone at no time, tuned to 0.9 EXP.
    GameVars::ElapsedTimeSeconds = scene->stats.TimeElapsed = 0.0;
    // A bisection over the kill count: low stays below 0.9 EXP and high at or above it. It relies
    // on EXP growing with the kills and halves the range of 1,000,000 about 20 times, until the
    // two are neighbours.
    std::int64_t low = 0, high = 1000000;
    while (high - low > 1) {
        scene->stats.WeakKills = (low + high) / 2;
        (scene->stats.CalculateEXP() < 0.9 ? low : high) = scene->stats.WeakKills;
    }
    // The last count tried may have been the upper one, so the lower is written back. It is the
    // largest count still under 0.9 EXP, which leaves the single ticket as the sole reason for the
    // screen.
    scene->stats.WeakKills = low;
    ASSERT_NEAR(scene->stats.CalculateEXP(), 0.9, 0.02);
    scene->stats.TicketsEarned = 1;
    const Engine::WeakRef<GameScene> old(scene);
    scene->ShowScoreAndExitToMainMenu();
    GameOverDialog* dialog = GameOverDialog::Current();
    ASSERT_NE(dialog, nullptr) << "one ticket is enough";
    EXPECT_TRUE(dialog->AfterContinueGoToMainMenu);
    EXPECT_EQ(dialog->Records.TicketsEarned, 1);
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_FALSE(GameSaveFile::Exists());
    match->Step(10);
    EXPECT_TRUE(old.IsValid()) << "the screen waits for the player";
    EXPECT_TRUE(match->FinishGameOver());
    EXPECT_FALSE(GameOverDialog::IsVisible);
    GameScene* menu = WorldAfter(old);
    EXPECT_FALSE(old.IsValid());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->started);
    EXPECT_FALSE(menu->waiting_for_first_buy);
}

TEST_F(GameSceneEndsTest, SaveAndExitSavesTheRunUnlessABossLivesThenTheOldFileKeepsItsBytes) {
    for (const bool boss : {true, false}) {
        SCOPED_TRACE(boss ? "a boss lives" : "no boss");
        if (!boss) {
            // The first round uses the match from SetUp and leaves it in the menu, so the second
            // needs a run of its own.
            match.reset();
            match = std::make_unique<MatchHarness>();
            match->StartQuietField();
            scene = match->Scene();
            ASSERT_NE(scene, nullptr);
        }
        GameVars::ElapsedTimeSeconds = 10.0;
        ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
        const std::vector<std::uint8_t> before = SaveBytes();
        ASSERT_FALSE(before.empty());
        if (boss) {
            // Spawned after the first save, so there is an older file on disk that the refused
            // save must leave alone.
            ASSERT_NE(match->Spawn("orc", CreatureType::Boss, {900.0f, 300.0f}), nullptr);
        }
        // Moved on from 10 s to 20 s, so that a second save would differ from the first. The boss
        // round compares the bytes, the other reads the 20 s back.
        GameVars::ElapsedTimeSeconds = scene->stats.TimeElapsed = 20.0;
        // Saving is not ending: the best time is compared before and after to show that a run
        // which can be continued is not recorded.
        const double best = Global::Meta().GetBestTime();
        const Engine::WeakRef<GameScene> old(scene);
        // The menu's world replaces this one at once.
        scene->SaveAndExitToMainMenu();
        EXPECT_FALSE(old.IsValid());
        EXPECT_DOUBLE_EQ(Global::Meta().GetBestTime(), best) << "not recorded";
        ASSERT_TRUE(GameSaveFile::Exists());
        if (boss) {
            EXPECT_EQ(SaveBytes(), before);
        } else {
            const std::optional<GameStats> saved = GameSaveFile::GetSaveGameStats();
            ASSERT_TRUE(saved.has_value());
            EXPECT_DOUBLE_EQ(saved->TimeElapsed, 20.0) << "the file holds the run as it was left";
        }
        GameScene* menu = WorldAfter(old);
        EXPECT_FALSE(old.IsValid());
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->started);
        EXPECT_TRUE(GameSaveFile::Exists()) << "there is a run to continue";
    }
}

TEST_F(GameSceneEndsTest, ARunEndedAt2xLeavesTheNextAt1xUntilItsFirstChestPressThenAt2x) {
    match->SetSpeed(2.0);
    KillObjective();
    const std::optional<int> frames = FramesUntilResultScreen();
    ASSERT_TRUE(frames.has_value());
    const Engine::WeakRef<GameScene> old(scene);
    ASSERT_TRUE(match->FinishGameOver(Option::RestartGame));
    GameScene* next = WorldAfter(old);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->waiting_for_first_buy);
    // A full second of waiting shows that the old speed is not taken up before the chest press.
    match->Step(60);
    EXPECT_DOUBLE_EQ(match->Tree().GetTimeScale(), 1.0);
    ASSERT_NE(next->side_bar, nullptr);
    // The chest opens and closes at once (its card a test gun); while open it plays at 1x.
    NewRollDialog::MakeCarriage = [] { return MatchHarness::MakeTestGun(1); };
    next->side_bar->_on_roll_button_pressed();
    NewRollDialog::MakeCarriage = nullptr;
    EXPECT_DOUBLE_EQ(match->Tree().GetTimeScale(), 2.0);
}

TEST_F(GameSceneEndsTest, ARunEndsOnceAndAlaterEndChangesNothing) {
    // Three tickets are enough for the cash-out to show its result screen and keep this world
    // alive. With nothing earned, it would go to the menu at once.
    scene->stats.TicketsEarned = 3;
    scene->ShowScoreAndExitToMainMenu();
    ASSERT_NE(GameOverDialog::Current(), nullptr);
    const GameRecords records = scene->Records;
    EXPECT_EQ(records.TicketsEarned, 3);
    // Two further endings follow on the same run: the objective's fall and a save and exit.
    // Neither may record again, write a file or replace the screen.
    KillObjective();
    scene->SaveAndExitToMainMenu();
    EXPECT_EQ(scene->Records.TicketsEarned, 3) << "the records shown stay those of the one recording";
    EXPECT_FALSE(GameSaveFile::Exists()) << "nothing saved the ended run";
    // 400 steps are about 6.7 s, longer than the 5.75 s after which the fall would bring up a
    // result screen of its own.
    match->Step(400);
    EXPECT_NE(GameOverDialog::Current(), nullptr) << "one result screen, still waiting";
}

TEST(GameSceneEnds, TicketsWonAreCountedShownWithSeparatorsAndPoppedUpUnlessTheCheatIsOn) {
    Cheats::Immunity = true;
    MatchHarness match;
    match.StartQuietField();
    GameScene* scene = match.Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->tickets, nullptr);
    ASSERT_NE(scene->ticket_label, nullptr);
    Creature* orc = match.Spawn("orc", CreatureType::Weak, {900.0f, 300.0f});
    ASSERT_NE(orc, nullptr);
    // The cast is unchecked, so it relies on the group holding nothing but popups.
    auto popups = [scene] {
        std::vector<TicketGainedPopup*> found;
        for (Engine::Node* n : scene->GetTree()->GetNodesInGroup(TicketGainedPopup::Group))
            found.push_back(static_cast<TicketGainedPopup*>(n));
        return found;
    };
    // Counted before the first win, so a popup already in the tree does not disturb the
    // comparison.
    const std::size_t shown = popups().size();
    // 1200 is large enough to need a separator, and the signal is emitted directly, so no chance
    // is involved in winning it.
    scene->tickets->TicketsGained.Emit(1200, orc);
    EXPECT_EQ(scene->stats.TicketsEarned, 1200);
    EXPECT_EQ(scene->ticket_label->GetText(), "1,200");
    ASSERT_EQ(popups().size(), shown + 1);
    EXPECT_EQ(popups().back()->Tickets, 1200);
    // Switched on around a single win. The cheat silences the popup but not the count: 1200 and 5
    // still add up to 1205.
    Cheats::Tickets = true;
    scene->tickets->TicketsGained.Emit(5, orc);
    Cheats::Tickets = false;
    EXPECT_EQ(scene->stats.TicketsEarned, 1205);
    EXPECT_EQ(scene->ticket_label->GetText(), "1,205");
    EXPECT_EQ(popups().size(), shown + 1) << "no popup under the cheat";
    Cheats::Immunity = false;
}

} // namespace
