// The carriage panel beside a paused match and the carriage picker with its level line, as the
// player sees them under a real window (a virtual display in CI), at the desktop size and at a
// phone's. Compared with the stored references inside the two pieces only (the field behind
// them is drawn by other parts of the game). Set CLATTERMOOR_UPDATE_REFERENCES=1 to write them again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/UI/Button.h"
#include "Game.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Dialog/SelectCarriageDialog.h"
#include "UI/Game/CarriageInfo.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class CarriagePanelsScreenshot : public ::testing::TestWithParam<ScreenCase> {};

} // namespace

TEST_P(CarriagePanelsScreenshot, ThePanelInTheMatchAndThePickerWithLevelInfoMatchTheReferences) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::PlatformServices::RegisterResourceFormats();
    if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
    Game::IsDialogOpen = false;
    // On the desktop the keyboard's glyphs, whatever the tests before left.
    if (!GetParam().phone) {
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        Engine::ControllerGlyphs::Get().SetInputType(Engine::ControllerGlyphs::InputType::KeyboardMouse);
    }
    Engine::Image panelShot, pickerShot;
    std::vector<Engine::Rect2> panelRects, pickerRects;
    {
        MatchHarness match;
        match.StartQuietField();
        GameScene* scene = match.Scene();
        ASSERT_NE(scene, nullptr);
        Train* train = scene->GetTrain();
        ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("cannon", 2)));
        ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("sniper")));
        match.Step(2);
        Game::PauseGame();
        TrainCarriage* cannon = train->Carriages[1];
        ASSERT_EQ(cannon->Key, "cannon");
        cannon->DefCarriage()->_bonus_pct_damage_from_relics = -0.10;
        cannon->SetKills(1234);
        CarriageInfo* panel = scene->carriage_info;
        panel->SetCarriage(cannon);
        panel->Show();
        panel->Update();
        panelShot = ReferencePicture::ShootMatch(match, window, 20);
        panelRects = {panel->GetGlobalRect()};
        EXPECT_TRUE(panel->IsVisible());
        panel->SetCarriage(nullptr);
        panel->Update();

        // The picker is shown over a running field, as at the right-hand start.
        Game::UnpauseGame();
        SelectCarriageDialog* picker = SelectCarriageDialog::Show({}, [](const std::string&) {});
        ASSERT_NE(picker, nullptr);
        match.Step(2);
        Engine::Button* focused = picker->FindKindButton("cannon");
        ASSERT_NE(focused, nullptr);
        // A phone's tap chooses and names the kind; elsewhere the focus does.
        if (GetParam().phone) focused->Pressed.Emit();
        else focused->GrabFocus();
        pickerShot = ReferencePicture::ShootMatch(match, window, 20);
        pickerRects = {picker->GetNode<Engine::Control>("Center/Window")->GetGlobalRect()};
        for (const auto* rects : {&panelRects, &pickerRects})
            for (const Engine::Rect2& r : *rects) EXPECT_TRUE(Game::ScreenRect().Encloses(r)) << "on the screen";
        picker->Cancel();
    }
    Engine::OSTestAccess::Reset();
    ASSERT_FALSE(panelShot.IsEmpty());
    ASSERT_FALSE(pickerShot.IsEmpty());
    const std::string name = GetParam().name;
    ReferencePicture::ExpectMatchesInside(panelShot, ReferenceDir + "carriage_info-" + name + ".png", panelRects,
                                          "carriage_info-" + name + "-actual.png");
    ReferencePicture::ExpectMatchesInside(pickerShot, ReferenceDir + "select_carriage-" + name + ".png", pickerRects,
                                          "select_carriage-" + name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CarriagePanelsScreenshot,
                         DesktopAndPhoneCases(), ScreenCaseName);
