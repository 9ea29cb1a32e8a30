// The damage meter as the match drives it: its refresh in real time at any speed, pausing and resuming, the sticky "toggle_dps", the key
// closing an open report first, dialogs opened while running or while paused, the closed meter
// of a continued run; its slides moving the relic bar aside and back; and an all-in's
// suspension, during which carriages come and merge, rebuilt from the train afterwards.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/ConfigValue.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/DPSMeterEntry.h"
#include "UI/Dialog/DamageReportViewer.h"
#include "UI/Game/DPSMeter.h"
#include "Util/Effects/DamageReport.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

// Frames of 1/60 s after which a slide of 0.2 s of game time at that speed has ended: the tween
// moves from the frame after it starts and its end hides a closing meter one frame later.
int SlideFrames(double speed) { return static_cast<int>(0.2 / speed * 60.0 + 0.999) + 3; }

class MeterMatchTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        meter = scene ? scene->dps_meter : nullptr;
        ASSERT_NE(meter, nullptr);
        ASSERT_NE(scene->relic_manager, nullptr);
        relics = scene->relic_manager->GetParentControl();
        ASSERT_NE(relics, nullptr);
        relicsWidth = relics->GetCustomMinimumSize().x;
        match->Step(2);
        ASSERT_FALSE(meter->IsVisible());
        ASSERT_EQ(relics->GetPosition().x, 0.0f);
    }
    void TearDown() override {
        DamageReportViewer::CloseDialog();
        Game::UnpauseGame();
        QuietFieldMatchTest::TearDown();
    }
    // The relic bar stands aside for the open meter, or at the left edge for a closed one.
    void ExpectRelicBarBeside(bool open) {
        const float width = meter->GetSize().x;
        EXPECT_FLOAT_EQ(relics->GetPosition().x, open ? width : 0.0f);
        EXPECT_FLOAT_EQ(relics->GetCustomMinimumSize().x, open ? relicsWidth - width : relicsWidth);
    }
    static std::shared_ptr<DamageReport> Report() {
        auto report = std::make_shared<DamageReport>();
        report->Key = "orc";
        report->MaxHealth = 100.0;
        report->ReportDamageInflicted(100.0, "sniper");
        return report;
    }

    DPSMeter* meter = nullptr;
    Engine::Control* relics = nullptr;
    float relicsWidth = 0.0f;
};

TEST_F(MeterMatchTest, PausingSlidesTheMeterOutAndTheRelicBarAsideInAFifthOfAGameSecond) {
    for (double speed : {1.0, 3.0}) {
        SCOPED_TRACE(speed);
        match->SetSpeed(speed);
        ASSERT_TRUE(match->PressAction("pause_game"));
        ASSERT_TRUE(Game::IsPaused());
        EXPECT_TRUE(meter->IsActive());
        EXPECT_TRUE(meter->IsVisible());
        ExpectRelicBarBeside(true); // at once, on Expanding
        match->Step(SlideFrames(speed) / 2 - 1);
        EXPECT_LT(meter->GetPosition().x, 0.0f) << "still sliding";
        match->Step(SlideFrames(speed) / 2 + 2);
        EXPECT_FLOAT_EQ(meter->GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(meter->GetPosition().y, DPSMeter::BasePositionY);

        ASSERT_TRUE(match->PressAction("pause_game"));
        ASSERT_FALSE(Game::IsPaused());
        EXPECT_FALSE(meter->IsActive()) << "a loose meter closes when the game resumes";
        ExpectRelicBarBeside(false); // at once, on Collapsing
        EXPECT_TRUE(meter->IsVisible()) << "while it slides away";
        match->Step(SlideFrames(speed));
        EXPECT_FALSE(meter->IsVisible());
        EXPECT_FALSE(scene->sticky_dps);
    }
    match->SetSpeed(1.0);
}

TEST_F(MeterMatchTest, AStickyMeterStaysThroughPauseAndResumeUntilTheKeyClosesIt) {
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_TRUE(scene->sticky_dps);
    match->Step(SlideFrames(1.0));
    ASSERT_TRUE(match->PressAction("pause_game"));
    match->Step(5);
    ASSERT_TRUE(match->PressAction("pause_game"));
    match->Step(SlideFrames(1.0));
    EXPECT_TRUE(meter->IsVisible());
    EXPECT_TRUE(meter->IsActive());
    EXPECT_FLOAT_EQ(meter->GetPosition().x, 0.0f);
    ExpectRelicBarBeside(true);

    ASSERT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_FALSE(scene->sticky_dps);
    match->Step(SlideFrames(1.0));
    EXPECT_FALSE(meter->IsVisible());
    ExpectRelicBarBeside(false);
    // Loose again: the next pause opens it and the resume closes it.
    Game::PauseGame();
    Game::UnpauseGame();
    match->Step(SlideFrames(1.0));
    EXPECT_FALSE(meter->IsVisible());
}

TEST_F(MeterMatchTest, AnOpenMeterRefreshesOnItsFirstFrameThenOncePerPeriodOfRealTimeAtAnySpeed) {
    const Engine::ConfigValue before = Global::Config().GetValue("dps_meter_tick_rate", "Gameplay");
    TrainCarriage* carriage = match->PlaceCarriage("sniper", 1, GameScene::GetObjectivePosition() + Engine::Vector2{5000.0f, 0.0f});
    ASSERT_NE(carriage, nullptr);
    meter->AddCarriage(carriage);
    ASSERT_DOUBLE_EQ(meter->GetCountdown(), 0.0);
    meter->Show();
    match->Step();
    EXPECT_DOUBLE_EQ(meter->GetCountdown(), meter->GetRefreshPeriod()) << "the first refresh on the first open frame";
    // A third of a second of real time takes a third of a second off, at 1x as at 3x.
    for (double speed : {1.0, 3.0}) {
        match->SetSpeed(speed);
        const double left = meter->GetCountdown();
        match->Step(20);
        EXPECT_NEAR(meter->GetCountdown(), left - 20.0 / 60.0, 1e-6) << speed << "x: real time, not game time";
    }
    // A new period counts from the next refresh; the running countdown is left as it is.
    const double left = meter->GetCountdown();
    Global::Config().SetValue("dps_meter_tick_rate", Engine::ConfigValue(2.5), "Gameplay");
    EXPECT_DOUBLE_EQ(meter->GetRefreshPeriod(), 2.5);
    EXPECT_DOUBLE_EQ(meter->GetCountdown(), left);
    match->Step(static_cast<int>(left * 60.0) + 1);
    EXPECT_NEAR(meter->GetCountdown(), 2.5, 1.0 / 60.0 + 1e-9) << "refreshed, and now every 2.5 s";
    match->SetSpeed(1.0);
    Global::Config().SetValue("dps_meter_tick_rate", before, "Gameplay");
}

TEST_F(MeterMatchTest, WithAReportOpenTheKeyClosesOnlyTheReport) {
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    match->Step(SlideFrames(1.0));
    ASSERT_TRUE(meter->IsActive());
    ASSERT_NE(DamageReportViewer::FromDamageReportData(Report()), nullptr);
    match->Step();
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_FALSE(DamageReportViewer::IsOpen());
    EXPECT_TRUE(scene->sticky_dps) << "the meter's state is not touched";
    match->Step(SlideFrames(1.0));
    EXPECT_TRUE(meter->IsVisible());
    EXPECT_TRUE(meter->IsActive());
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_FALSE(meter->IsActive()) << "with no report open, the key is the meter's again";
}

TEST_F(MeterMatchTest, ADialogKeepsALooseMeterHiddenButOneOpenedWhilePausedShowsItAgainAfter) {
    // Opened while running: the dialog's pause does not bring the meter out.
    scene->_OnDialogOpened();
    EXPECT_TRUE(meter->GetStayHidden());
    Game::PauseGame();
    match->Step(SlideFrames(1.0));
    EXPECT_FALSE(meter->IsVisible());
    EXPECT_FALSE(meter->IsActive());
    Game::UnpauseGame();
    scene->_OnDialogClosed();
    match->Step(SlideFrames(1.0));
    EXPECT_FALSE(meter->GetStayHidden());
    EXPECT_FALSE(meter->IsVisible());
    ExpectRelicBarBeside(false);

    // Opened while paused: the meter was open for the pause and is open at its place after.
    Game::PauseGame();
    match->Step(SlideFrames(1.0));
    ASSERT_TRUE(meter->IsVisible());
    scene->_OnDialogOpened();
    EXPECT_FALSE(meter->GetStayHidden());
    scene->_OnDialogClosed();
    match->Step(SlideFrames(1.0));
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_TRUE(meter->IsVisible());
    EXPECT_TRUE(meter->IsActive());
    EXPECT_FLOAT_EQ(meter->GetPosition().x, 0.0f);
    ExpectRelicBarBeside(true);

    // A sticky meter is not hidden by a dialog opened while running.
    Game::UnpauseGame();
    match->Step(SlideFrames(1.0));
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    ASSERT_TRUE(scene->sticky_dps);
    scene->_OnDialogOpened();
    EXPECT_FALSE(meter->GetStayHidden());
    scene->_OnDialogClosed();
    match->Step(SlideFrames(1.0));
    EXPECT_TRUE(meter->IsVisible());
}

TEST_F(MeterMatchTest, AContinuedRunOpensWithTheMeterClosedAndFreeToOpen) {
    ASSERT_TRUE(match->PressAction("toggle_dps")); // open and sticky at the save
    match->Step(SlideFrames(1.0));
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);

    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* loaded = match->Scene();
    ASSERT_NE(loaded, scene);
    DPSMeter* now = loaded->dps_meter;
    ASSERT_NE(now, nullptr);
    match->Step(SlideFrames(1.0));
    EXPECT_TRUE(Game::IsPaused()) << "a continued run opens paused";
    EXPECT_FALSE(now->IsVisible()) << "and the meter closed all the same";
    EXPECT_FALSE(now->IsActive());
    EXPECT_FALSE(now->GetStayHidden());
    EXPECT_FALSE(loaded->sticky_dps);
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_TRUE(now->IsVisible());
    EXPECT_TRUE(now->IsActive());
}

TEST_F(MeterMatchTest, WhileSuspendedNineCarriagesComeAndMergeAndUnsuspendRebuildsExactlyTheTrackedOnes) {
    Train* train = scene->GetTrain();
    ASSERT_NE(train, nullptr);
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("cannon"), false));
    ASSERT_EQ(meter->Rows().size(), 1u);
    TrainCarriage* cannon = meter->Rows()[0]->GetCarriage();
    ASSERT_NE(cannon, nullptr);

    DPSMeter::Suspend();
    EXPECT_TRUE(meter->IsSuspended());
    EXPECT_TRUE(meter->Rows().empty());
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("sniper"), false)) << i;
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("income"), false));
    ASSERT_TRUE(train->Remove(cannon));
    match->Step(); // the merged carriages are freed at the end of the frame
    EXPECT_TRUE(meter->Rows().empty()) << "nothing tracked while suspended";
    EXPECT_TRUE(meter->DpsMeterEntries().empty());
    ASSERT_EQ(train->GetHighestStarLevelByKey("sniper"), 3) << "nine merged into one";

    DPSMeter::Unsuspend();
    EXPECT_FALSE(meter->IsSuspended());
    std::vector<TrainCarriage*> tracked;
    for (std::size_t i = 1; i < train->Carriages.size(); ++i)
        if (DPSMeter::IsTracked(train->Carriages[i])) tracked.push_back(train->Carriages[i]);
    ASSERT_FALSE(tracked.empty());
    std::vector<TrainCarriage*> rows, entries;
    for (DPSMeterEntry* row : meter->Rows()) rows.push_back(row->GetCarriage());
    for (const auto& ref : meter->DpsMeterEntries()) entries.push_back(ref.Get());
    EXPECT_EQ(rows, tracked);
    EXPECT_EQ(entries, tracked);
    // Open, it refreshes those rows without fault, each showing its carriage.
    meter->Show();
    match->Step(2);
    for (DPSMeterEntry* row : meter->Rows()) EXPECT_NE(row->GetTopPicture(), nullptr);
    // Tracking goes on after the suspension.
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("machine_gun"), false));
    EXPECT_EQ(meter->Rows().size(), tracked.size() + 1);
}

} // namespace
