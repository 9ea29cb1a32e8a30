// The match under a real window (a virtual display in CI): a run just started after its first
// chest, with the plains map, the track round the objective, the run clock and the interface
// buttons over the play area, and the side bar's place on the right, as in the stored picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Game.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Scenes/MainMenu.h"
#include "Support/ReferencePicture.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
const std::string ReferencePath = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Scenes/GameScripts/reference/run_started.png";
} // namespace

TEST(GameSceneScreenshot, AStartedRunMatchesTheReference) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenGameWindow(window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Engine::PlatformServices::RegisterResourceFormats();
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
    Rand::SetFixedSeed(3);

    Engine::Image shot;
    {
        Engine::SceneTree tree;
        ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        for (int frame = 0; frame < 240; ++frame) {
            if (frame == 10) {
                // As the menu does when its new-run dialog starts a run.
                Game::Instance()->MainMenuScene->Hide();
                Game::StartGame(false);
            }
            if (frame == 20) {
                GameScene* scene = GameScene::Instance();
                ASSERT_TRUE(scene && scene->side_bar);
                scene->side_bar->ChestPurchased.Emit(LargeNumber());
            }
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frame == 239) {
                ASSERT_TRUE(window.Device().ReadPixels(shot));
            }
            window.Present();
        }
        ASSERT_TRUE(Game::IsRunning());
    }
    Rand::SetFixedSeed(0);
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    ASSERT_FALSE(shot.IsEmpty());
    ReferencePicture::ExpectMatches(shot, ReferencePath, "run_started_actual.png");
}
