// The match under a real window (a virtual display in CI), as in the stored pictures: a run
// just started after its first chest, with the plains map, the track round the objective, the
// run clock and the interface buttons over the play area, and the side bar's place on the
// right; and the same run paused at 2x on a desktop and a phone-shaped window, with the play
// picture, the glowing 2x button, the mode label and the pause help.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Scenes/MainMenu.h"
#include "Support/ReferencePicture.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Scenes/GameScripts/reference/";

// The game's shell in the window for `frames` frames: a run started at frame 10 and its first
// chest bought at frame 20; `at` runs before each frame's step. The last frame's picture.
Engine::Image ShootARun(Engine::Window& window, int frames, const std::function<void(int, GameScene*)>& at = {}) {
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Engine::PlatformServices::RegisterResourceFormats();
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
    Rand::SetFixedSeed(3);
    Engine::Image shot;
    {
        Engine::SceneTree tree;
        EXPECT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        for (int frame = 0; frame < frames; ++frame) {
            GameScene* scene = GameScene::Instance();
            if (frame == 10) {
                // As the menu does when its new-run dialog starts a run.
                Game::Instance()->MainMenuScene->Hide();
                Game::StartGame(false);
            }
            if (frame == 20) {
                EXPECT_TRUE(scene && scene->side_bar);
                if (scene && scene->side_bar) scene->side_bar->ChestPurchased.Emit(LargeNumber());
            }
            if (at) at(frame, scene);
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frame == frames - 1) {
                EXPECT_TRUE(window.Device().ReadPixels(shot));
            }
            window.Present();
        }
        EXPECT_TRUE(Game::IsRunning());
        Game::UnpauseGame();
    }
    Rand::SetFixedSeed(0);
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    return shot;
}

struct PausedCase {
    const char* name;
    Engine::Vector2i window;
};
class PausedRunScreenshot : public ::testing::TestWithParam<PausedCase> {};
} // namespace

TEST(GameSceneScreenshot, AStartedRunMatchesTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenGameWindow(window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    const Engine::Image shot = ShootARun(window, 240);
    ASSERT_FALSE(shot.IsEmpty());
    ReferencePicture::ExpectMatches(shot, ReferenceDir + "run_started.png", "run_started_actual.png");
}

TEST_P(PausedRunScreenshot, ThePausedRunMatchesTheReference) {
    const PausedCase c = GetParam();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", c.window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    bool overlaysShown = false;
    const Engine::Image shot = ShootARun(window, 200, [&overlaysShown](int frame, GameScene* scene) {
        if (!scene) return;
        if (frame == 150) {
            scene->_SetGameSpeed(2.0);
            Game::PauseGame();
        }
        if (frame == 199)
            overlaysShown = scene->mode_label && scene->mode_label->IsVisibleInTree() && scene->pause_controls_container &&
                            scene->pause_controls_container->IsVisibleInTree();
    });
    ASSERT_FALSE(shot.IsEmpty());
    EXPECT_TRUE(overlaysShown);
    ReferencePicture::ExpectMatches(shot, ReferenceDir + "run_paused-" + c.name + ".png",
                                    std::string("run_paused-") + c.name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, PausedRunScreenshot,
                         ::testing::Values(PausedCase{"desktop", {1680, 900}}, PausedCase{"phone", {1170, 540}}),
                         [](const ::testing::TestParamInfo<PausedCase>& info) { return std::string(info.param.name); });
