// The side bar under a real window (a virtual display in CI), in a run a few seconds in with
// gold, kills and a long train (its count in the warning colour), in both stats layouts, at the desktop size and at a phone's,
// compared with stored references inside the bar (the match beside it changes on its own); and
// the phone's own layout on a phone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Scenes/MainMenu.h"
#include "Support/ReferencePicture.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/Game/reference/";

struct BarCase {
    const char* name;
    Engine::Vector2i window;
    bool compact;
    // The platform a phone's (else the desktop's layout in a phone-sized window).
    bool phone = false;
};
std::string CaseName(const ::testing::TestParamInfo<BarCase>& info) { return info.param.name; }
class SideBarScreenshot : public ::testing::TestWithParam<BarCase> {};

std::string SomeKind() {
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (Global::Meta().IsUnlocked(UnlockableType::Carriage, row.Key) && !TrainDb::IsCarriageMergeOnly(row.Key)) return row.Key;
    return {};
}
} // namespace

TEST_P(SideBarScreenshot, TheBarMatchesTheReference) {
    const BarCase c = GetParam();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", c.window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    if (c.phone) Engine::OSTestAccess::SetName("Android");
    Engine::PlatformServices::RegisterResourceFormats();
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
    Rand::SetFixedSeed(5);
    // The first chest goes on the train at once: the bar is pictured without the chest dialog.
    NewRollDialog::MakeCarriage = [] { return TrainDb::CreateCarriage(SomeKind()); };

    Engine::Image shot;
    Engine::Rect2 barRect;
    float screenWidth = 0.0f;
    {
        Engine::SceneTree tree;
        ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        for (int frame = 0; frame < 150; ++frame) {
            GameScene* scene = GameScene::Instance();
            if (frame == 10) {
                Game::Instance()->MainMenuScene->Hide();
                Game::StartGame(false);
            }
            if (frame == 20) {
                ASSERT_TRUE(scene && scene->side_bar);
                scene->side_bar->_on_roll_button_pressed(); // the first chest, with the free roll
            }
            if (frame == 30) {
                ASSERT_TRUE(scene && scene->side_bar);
                InGameSideBarUI* bar = scene->side_bar;
                if (bar->IsShowingCompactRows() != c.compact) bar->ToggleLayout();
                const std::string key = SomeKind();
                for (int i = 0; i < 30; ++i) scene->GetTrain()->Insert(-1, TrainDb::CreateCarriage(key, 2 + i / 2), false, false);
                GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(12500);
                GameVars::Miners = LargeNumber::from_int(3);
                GameVars::CreaturesKilled = 4821;
                GameVars::SetScore(LargeNumber::from_int(98765));
                bar->AddGoldLargeNumber(LargeNumber::from_int(1234567));
                bar->MarkStatsDirty();
            }
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frame == 149) {
                ASSERT_TRUE(window.Device().ReadPixels(shot));
                barRect = scene->side_bar->GetGlobalRect();
                screenWidth = Game::ScreenRect().size.x;
            }
            window.Present();
        }
    }
    Rand::SetFixedSeed(0);
    if (c.phone) Engine::OSTestAccess::Reset();
    NewRollDialog::MakeCarriage = nullptr;
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    ASSERT_FALSE(shot.IsEmpty());
    EXPECT_EQ(barRect.size.x, InGameSideBarUI::Width);
    EXPECT_EQ(barRect.position.x + barRect.size.x, screenWidth) << "the bar stands at the right edge";
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "side_bar-" + c.name + ".png", {barRect},
                                          std::string("side_bar-") + c.name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Layouts, SideBarScreenshot,
                         ::testing::Values(BarCase{"desktop_grid", {1680, 900}, false}, BarCase{"desktop_compact", {1680, 900}, true},
                                           BarCase{"phone_grid", {844, 390}, false}, BarCase{"phone_compact", {844, 390}, true},
                                           BarCase{"phone", {844, 390}, true, true}),
                         CaseName);
