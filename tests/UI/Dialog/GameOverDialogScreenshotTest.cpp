// The result screen as the player sees it, at the desktop size and at a phone's: the results
// with two NEW RECORD tags and the bar mid-level, and the choices with the Boons button's NEW
// tag. Frames are fixed steps and the spark bursts have fixed seeds, so the pictures repeat.
// Compared with stored references inside the panels. Set CLATTERMOOR_UPDATE_REFERENCES=1 to
// write the references again (only on purpose).
#include <gtest/gtest.h>

#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Game.h"
#include "Global/MetaData.h"
#include "Support/ScreenCase.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/GameOverDialog.h"
#include "Util/NewLabel.h"
#include "Util/NewRecord.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";
using Stage = GameOverDialog::Stage;

class GameOverDialogScreenshot : public ScreenCaseTest {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        if (!OpenCaseWindow()) GTEST_SKIP() << "no display to open a window on";
        ASSERT_NE(Boot(), nullptr);
        Frames(5);
        Game::PauseGame();
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    bool FramesUntil(GameOverDialog* dialog, Stage stage) {
        for (int frame = 0; frame < 1200; ++frame) {
            if (dialog->GetStage() == stage) return true;
            Frames(1);
        }
        return false;
    }
    static void ExpectOnScreen(Engine::Rect2 area) {
        EXPECT_GE(area.position.x, 0);
        EXPECT_GE(area.position.y, 0);
        EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
        EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
    }
    void ExpectMatching(const std::vector<Engine::Rect2>& areas, const std::string& name) {
        for (const Engine::Rect2& area : areas) ExpectOnScreen(area);
        const Engine::Image shot = Shot();
        ASSERT_FALSE(shot.IsEmpty());
        const std::string file = name + "-" + GetParam().name;
        ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", areas, file + "-actual.png");
    }
};

} // namespace

TEST_P(GameOverDialogScreenshot, ResultsWithTwoRecordTagsAndTheBarMidLevel) {
    GameRecords r;
    r.TimeElapsedSeconds = 1234.0;
    r.DifficultyLevel = Global::Difficulty::Hard;
    r.Score = LargeNumber::from_int(48213);
    r.HighestScore = r.Score, r.OldHighestScore = LargeNumber::from_int(30000);
    r.CreaturesKilled = 2150;
    r.HighestKills = 2150, r.OldHighestKills = 1900;
    r.TotalGoldCollected = LargeNumber::from_int(91500);
    r.TicketsEarned = 17;
    r.LevelBefore = 3, r.StartingExp = 400, r.ExpEarned = 300, r.LevelAfter = 4; // 700 EXP: 60 into level 4's 360
    GameOverDialog* dialog = GameOverDialog::Show(GameOverDialog::PlainCallback{}, false, false, &r);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue));
    Frames(20);
    ASSERT_NE(NewRecord::Find(dialog->ScoreValue), nullptr);
    ASSERT_NE(NewRecord::Find(dialog->KillsValue), nullptr);
    EXPECT_GT(dialog->ExpBar->GetValue(), 0.0);
    EXPECT_LT(dialog->ExpBar->GetValue(), dialog->ExpBar->GetMax());
    // Continue has slid in under the panel, not across its edge.
    const Engine::Rect2 panel = dialog->ResultsPanel->GetGlobalRect();
    const Engine::Rect2 next = dialog->ContinueButton->GetGlobalRect();
    EXPECT_LE(panel.position.y + panel.size.y, next.position.y);
    ExpectMatching({panel, next}, "game_over_results");
}

TEST_P(GameOverDialogScreenshot, TheChoicesWithTheBoonsTag) {
    MetaData& meta = Global::Meta();
    meta.Unlock(meta.UnlockableItems().at(1), true);
    for (const auto& n : meta.GetPendingUnlockableNotifications()) meta.MarkUnlockableNotificationAsViewed(n);
    GameRecords r;
    r.ExpEarned = 40, r.LevelAfter = 1;
    GameOverDialog* dialog = GameOverDialog::Show(GameOverDialog::PlainCallback{}, false, false, &r);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(FramesUntil(dialog, Stage::WaitingForContinue));
    dialog->Continue();
    ASSERT_TRUE(FramesUntil(dialog, Stage::Choosing));
    Frames(120); // one whole pulse after the pop-in
    ASSERT_TRUE(dialog->BoonsNew->IsVisible());
    const auto* panel = dialog->ButtonPanel->GetNode<Engine::Control>("Panel");
    ASSERT_NE(panel, nullptr);
    ExpectMatching({panel->GetGlobalRect()}, "game_over_choices");
}

INSTANTIATE_TEST_SUITE_P(Windows, GameOverDialogScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
