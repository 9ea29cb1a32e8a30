// The paused run under a real window (a virtual display in CI), on a desktop window and a
// phone-shaped one: the side bar, the interface-button row with the play picture and the 2x
// button glowing, the mode label and the pause help, as in the stored pictures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/UI/Label.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Game.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Scenes/MainMenu.h"
#include "Support/ReferencePicture.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
// The directory ends in a slash, so a file name can be appended as it stands. It comes from a
// compile-time definition, which keeps the lookup independent of the working directory.
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Scenes/GameScripts/reference/";

// The name ends up in the test's name, the reference file's name and the name of the actual
// picture, so each case needs its own.
struct PausedCase {
    const char* name;
    Engine::Vector2i window;
};
class PausedRunScreenshot : public ::testing::TestWithParam<PausedCase> {};
} // namespace

TEST_P(PausedRunScreenshot, ThePausedRunMatchesTheReference) {
    const PausedCase c = GetParam();
    // Set before the window and renderer exist, because SDL reads this hint when it creates a
    // renderer. Software drawing keeps the graphics card out of the compared pixels.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", c.window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Engine::PlatformServices::RegisterResourceFormats();
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
    Rand::SetFixedSeed(3);

    Engine::Image shot;
    {
        // This scope ends the tree and the renderer before the sinks are taken away below, and
        // while the window they draw to is still open.
        Engine::SceneTree tree;
        ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        // 200 steps of 1/60 s make about 3.3 s: the run starts at frame 10, the chest is bought at
        // 20, the pause falls at 150, and the picture is taken 49 frames later.
        for (int frame = 0; frame < 200; ++frame) {
            // Looked up in each frame, so no pointer is carried across the frame that starts the
            // game.
            GameScene* scene = GameScene::Instance();
            if (frame == 10) {
                Game::Instance()->MainMenuScene->Hide();
                Game::StartGame(false);
            }
            if (frame == 20) {
                ASSERT_TRUE(scene && scene->side_bar);
                scene->side_bar->ChestPurchased.Emit(LargeNumber());
            }
            if (frame == 150) {
                ASSERT_TRUE(scene);
                // The speed is set before the pause so that the 2x button is lit in the picture.
                scene->_SetGameSpeed(2.0);
                Game::PauseGame();
            }
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frame == 199) {
                // Read before Present, since SDL does not promise the back buffer's contents
                // afterwards.
                ASSERT_TRUE(window.Device().ReadPixels(shot));
                ASSERT_TRUE(scene && scene->mode_label && scene->pause_controls_container);
                EXPECT_TRUE(scene->mode_label->IsVisibleInTree());
                EXPECT_TRUE(scene->pause_controls_container->IsVisibleInTree());
            }
            window.Present();
        }
        Game::UnpauseGame();
    }
    Rand::SetFixedSeed(0);
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    ASSERT_FALSE(shot.IsEmpty());
    ReferencePicture::ExpectMatches(shot, ReferenceDir + "run_paused-" + c.name + ".png",
                                    std::string("run_paused-") + c.name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, PausedRunScreenshot,
                         ::testing::Values(PausedCase{"desktop", {1680, 900}}, PausedCase{"phone", {1170, 540}}),
                         [](const ::testing::TestParamInfo<PausedCase>& info) { return std::string(info.param.name); });
