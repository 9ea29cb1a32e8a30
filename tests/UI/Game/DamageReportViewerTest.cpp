// The boss damage report through the match: the button's place and jumps, its 10 s of unpaused
// real time, its blinking border while paused, its leaving at game over; the viewer's rows (only
// carriage sources, shares of the whole), one viewer at a time, and "toggle_dps" between the
// report and the meter.
#include <memory>

#include <gtest/gtest.h>

#include "Engine/UI/Label.h"
#include "Game.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/DPSMeterEntry.h"
#include "UI/Components/DamageReportViewerButton.h"
#include "UI/Dialog/DamageReportViewer.h"
#include "UI/Game/DPSMeter.h"
#include "Util/Effects/DamageReport.h"
#include "Util/NumberFormat.h"

namespace {

// Builds a report without a boss fight. Each pair is booked through ReportDamageInflicted, which
// takes the amount first and the source second. The fixed key and the 2500 health come back as the
// header texts in the row test.
std::shared_ptr<DamageReport> Report(std::initializer_list<std::pair<const char*, double>> sources) {
    auto report = std::make_shared<DamageReport>();
    report->Key = "orc_boss";
    report->MaxHealth = 2500.0;
    for (const auto& [source, amount] : sources) report->ReportDamageInflicted(amount, source);
    return report;
}

class BossReportViewerTest : public QuietFieldMatchTest {
protected:
    // The open viewer and IsGameOver are static state that outlives one match, so both are put
    // back here. The frame after the close runs while the match still exists, before the base
    // class tears it down.
    void TearDown() override {
        DamageReportViewer::CloseDialog();
        match->Step();
        GameScene::IsGameOver = false;
        QuietFieldMatchTest::TearDown();
    }
    DPSMeter* Meter() const { return scene->dps_meter; }
};

TEST_F(BossReportViewerTest, TheButtonRestsUnderTheOpenMeterOrTheRelicBarAndJumpsWithTheMeter) {
    // With the meter hidden the button starts from its other place, under the relic bar.
    Meter()->Hide();
    DamageReportViewerButton* button = DamageReportViewerButton::Create(Report({{"machine_gun", 60}}));
    ASSERT_NE(button, nullptr);
    match->Step(20);
    // Without a relic manager the bar's height counts as 0, so the button would be expected at y =
    // 8.
    const float relic = scene->relic_manager ? scene->relic_manager->GetSize().y : 0.0f;
    EXPECT_EQ(button->GetPosition(), Engine::Vector2(12.0f, relic + 8.0f));
    EXPECT_EQ(button->GetZIndex(), Meter()->GetZIndex() + 1);
    Meter()->SlideOut(); // emits Expanding: the button jumps under the meter
    // No frame runs between the slide and this check, so the jump has to happen inside the signal
    // itself.
    EXPECT_EQ(button->GetPosition(),
              Engine::Vector2(12.0f, DPSMeter::BasePositionY + Meter()->GetSize().y + 8.0f));
    Meter()->SlideIn();
    EXPECT_EQ(button->GetPosition(), Engine::Vector2(12.0f, relic + 8.0f));
}

TEST_F(BossReportViewerTest, TenSecondsOfUnpausedRealTimeRemoveTheButtonAtAnySpeed) {
    // At speed 3, nine real seconds are 27 seconds of game time. A counter fed by game time would
    // have removed the button before the first check.
    for (double speed : {1.0, 3.0}) {
        match->SetSpeed(speed);
        // The button is freed during the loop, so a weak reference is held; a raw pointer could
        // not be tested for that.
        Engine::WeakRef<DamageReportViewerButton> button = DamageReportViewerButton::Create(Report({{"machine_gun", 60}}));
        match->Step(60 * 9);
        ASSERT_NE(button.Get(), nullptr) << speed;
        EXPECT_FALSE(button->IsLeaving()) << speed;
        EXPECT_NEAR(button->GetCounter(), 9.0, 0.05) << speed;
        // 540 + 70 = 610 frames, about 10.2 s. The button may be on its way out or already freed,
        // and both pass.
        match->Step(70);
        EXPECT_TRUE(!button.Get() || button->IsLeaving()) << speed;
        match->Step(30);
        EXPECT_EQ(button.Get(), nullptr) << speed;
    }
    match->SetSpeed(1.0);
}

TEST_F(BossReportViewerTest, PausingFreezesTheCounterWhileTheBorderKeepsBlinking) {
    DamageReportViewerButton* button = DamageReportViewerButton::Create(Report({{"machine_gun", 60}}));
    match->Step(60);
    Game::PauseGame();
    // One paused frame goes by before the samples are taken, so both pairs compare paused with
    // paused.
    match->Step();
    const double counter = button->GetCounter();
    const Engine::Color before = button->GetBorderColor();
    // A full period of 48 frames would bring the same colour round again; half of one shows the
    // change.
    match->Step(24); // 0.4 s into a 0.8 s blink
    EXPECT_DOUBLE_EQ(button->GetCounter(), counter);
    EXPECT_NE(button->GetBorderColor(), before);
    Game::UnpauseGame();
    match->Step(60);
    EXPECT_GT(button->GetCounter(), counter + 0.9);
}

TEST_F(BossReportViewerTest, GameOverRemovesTheButton) {
    Engine::WeakRef<DamageReportViewerButton> button = DamageReportViewerButton::Create(Report({{"machine_gun", 60}}));
    match->Step(5);
    GameScene::IsGameOver = true;
    match->Step();
    ASSERT_TRUE(!button.Get() || button->IsLeaving());
    // Five frames cannot fill the counter, so a button that still exists must have had it set to
    // the full 10 by the game over. If it is already freed there is nothing to read and the check
    // passes.
    EXPECT_DOUBLE_EQ(button.Get() ? button->GetCounter() : 10.0, 10.0);
    match->Step(30);
    EXPECT_EQ(button.Get(), nullptr);
}

TEST_F(BossReportViewerTest, OnlyCarriageSourcesGetRowsFilledWithDamageAndShareOfTheWhole) {
    // 60 + 40 = 100, so the carriage's share is 60%. The bleed gets no row but still counts in the
    // total.
    DamageReportViewer* viewer = DamageReportViewer::FromDamageReportData(Report({{"machine_gun", 60}, {"<bleed>", 40}}));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetPosition(), DamageReportViewer::Place);
    EXPECT_EQ(viewer->GetZIndex(), Meter()->GetZIndex() + 2);
    EXPECT_FALSE(Game::IsDialogOpen);
    match->Step();
    ASSERT_EQ(viewer->Entries().size(), 1u);
    const DPSMeterEntry* row = viewer->Entries()[0];
    EXPECT_EQ(row->GetText(), "60 (60%)");
    EXPECT_NEAR(row->GetBarValue(), 60.0, 1e-4);
    EXPECT_NE(row->GetTopPicture(), nullptr);
    EXPECT_EQ(viewer->EnemyName()->GetText(), "CREATURE_NAME_ORC_BOSS");
    EXPECT_EQ(viewer->EnemyHealth()->GetText(), NumberFormat::Format(2500.0) + " HP");

    // Only other sources: the header and no rows.
    DamageReportViewer* second = DamageReportViewer::FromDamageReportData(Report({{"<bleed>", 10}, {"<train>", 5}}));
    // The second viewer was opened without closing the first, so it has to replace it: the count
    // stays at 1. The old pointer is not used from here on.
    EXPECT_TRUE(DamageReportViewer::IsOpen());
    EXPECT_EQ(DamageReportViewer::Instance(), second);
    EXPECT_EQ(DamageReportViewer::OpenCount(), 1);
    match->Step();
    EXPECT_TRUE(second->Entries().empty());
    EXPECT_EQ(second->EnemyHealth()->GetText(), NumberFormat::Format(2500.0) + " HP");
    second->Close();
    // Closing again, by either way, must not take the open count below 0.
    second->Close();
    DamageReportViewer::CloseDialog();
    EXPECT_EQ(DamageReportViewer::OpenCount(), 0);
    EXPECT_FALSE(DamageReportViewer::IsOpen());
}

TEST_F(BossReportViewerTest, ToggleDpsOpensTheReportThenClosesItThenTogglesTheMeter) {
    Meter()->Hide();
    DamageReportViewerButton* button = DamageReportViewerButton::Create(Report({{"machine_gun", 60}}));
    ASSERT_NE(button, nullptr);
    match->Step(2);
    EXPECT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_TRUE(DamageReportViewer::IsOpen());
    EXPECT_FALSE(Meter()->IsActive()) << "the press is the report's, not the meter's";
    match->Step(20);
    EXPECT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_FALSE(DamageReportViewer::IsOpen());
    EXPECT_FALSE(Meter()->IsActive());
    // The report is closed now and the button does not open it a second time, so the next press
    // falls through to the meter.
    match->Step();
    EXPECT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_TRUE(Meter()->IsActive());
}

TEST_F(BossReportViewerTest, AClickOnTheButtonOpensItsReport) {
    DamageReportViewerButton* button = DamageReportViewerButton::Create(Report({{"machine_gun", 60}}));
    match->Step(20);
    // Emits the signal directly, without pointer input. No frame follows, so the leaving button
    // still exists when its report is compared below.
    button->Pressed.Emit();
    EXPECT_TRUE(button->IsLeaving());
    EXPECT_TRUE(DamageReportViewer::IsOpen());
    EXPECT_EQ(DamageReportViewer::Instance()->Report, button->Report);
}

} // namespace
