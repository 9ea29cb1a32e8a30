// The damage meter and the boss damage report as the player sees them, under a real window (a
// virtual display in CI): the meter open in a paused match with five weapon rows and a report
// button beneath it, then the report viewer with its rows, at the desktop size and at a phone's.
// Compared with the stored references inside the pieces only (the field behind them changes in
// its own issues). Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/PlatformServices.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Components/DamageReportViewerButton.h"
#include "UI/Dialog/DamageReportViewer.h"
#include "UI/Game/DPSMeter.h"
#include "Util/Effects/DamageReport.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class DPSMeterScreenshot : public ::testing::TestWithParam<ScreenCase> {};

} // namespace

TEST_P(DPSMeterScreenshot, TheOpenMeterWithAReportButtonAndTheViewerMatchTheReferences) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::PlatformServices::RegisterResourceFormats();
    if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
    Game::IsDialogOpen = false; // the meter is not drawn over an open dialog
    Engine::Image meterShot, viewerShot;
    std::vector<Engine::Rect2> meterRects, viewerRects;
    {
        MatchHarness match;
        match.StartQuietField();
        GameScene* scene = match.Scene();
        ASSERT_NE(scene, nullptr);
        DPSMeter* meter = scene->dps_meter;
        ASSERT_NE(meter, nullptr);
        match.Step(2);
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        Creature* target = match.PlaceCreature(origin + Engine::Vector2{0.0f, 3000.0f}, CreatureType::Strong, 1e300);
        ASSERT_NE(target, nullptr);
        const char* keys[] = {"sniper", "cannon", "machine_gun", "grenade", "sniper"};
        for (int i = 0; i < 5; ++i) {
            TrainCarriage* carriage = match.PlaceCarriage(keys[i], 1 + i % 3, origin + Engine::Vector2{float(4000 + i * 40), 0.0f});
            ASSERT_TRUE(carriage && carriage->DefCarriage());
            carriage->DefCarriage()->InflictDamage(target, 5000.0 * (i + 1));
            meter->AddCarriage(carriage);
        }
        match.RunFor(1.5); // the carriages renew their damage per second
        Game::PauseGame();
        meter->Show();
        auto report = std::make_shared<DamageReport>();
        report->Key = "orc";
        report->MaxHealth = 125000.0;
        report->ReportDamageInflicted(60000.0, "machine_gun");
        report->ReportDamageInflicted(30000.0, "sniper");
        report->ReportDamageInflicted(20000.0, "cannon");
        report->ReportDamageInflicted(15000.0, "<bleed>");
        DamageReportViewerButton* button = DamageReportViewerButton::Create(report);
        ASSERT_NE(button, nullptr);
        meterShot = ReferencePicture::ShootMatch(match, window, 40);
        EXPECT_EQ(meter->Rows().size(), 5u);
        meterRects = {meter->GetGlobalRect(), button->GetGlobalRect()};
        button->OpenReport();
        DamageReportViewer* viewer = DamageReportViewer::Instance();
        ASSERT_NE(viewer, nullptr);
        viewerShot = ReferencePicture::ShootMatch(match, window, 30);
        EXPECT_EQ(viewer->Entries().size(), 3u);
        viewerRects = {viewer->GetGlobalRect()};
        for (const auto* rects : {&meterRects, &viewerRects})
            for (const Engine::Rect2& r : *rects) EXPECT_TRUE(Game::ScreenRect().Encloses(r)) << "on the screen";
        DamageReportViewer::CloseDialog();
        Game::UnpauseGame();
    }
    Engine::OSTestAccess::Reset();
    ASSERT_FALSE(meterShot.IsEmpty());
    ASSERT_FALSE(viewerShot.IsEmpty());
    const std::string name = GetParam().name;
    ReferencePicture::ExpectMatchesInside(meterShot, ReferenceDir + "dps_meter-" + name + ".png", meterRects,
                                          "dps_meter-" + name + "-actual.png");
    ReferencePicture::ExpectMatchesInside(viewerShot, ReferenceDir + "damage_report-" + name + ".png", viewerRects,
                                          "damage_report-" + name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, DPSMeterScreenshot,
                         DesktopAndPhoneCases(), ScreenCaseName);
