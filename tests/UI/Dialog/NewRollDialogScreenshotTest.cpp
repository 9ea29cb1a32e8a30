// The desktop chest dialog as the player sees it over a run, in the game's window at the
// desktop size and at a phone's: five cards of the five rarities, one of them an upgrade, one
// a pity find and one greyed out. Compared with stored references inside the dialog's window,
// which lies wholly on the screen. Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references
// again (only on purpose).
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
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Scenes/MainMenu.h"
#include "Support/ArmedDetails.h"
#include "Support/ReferencePicture.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/NewRollDialog.h"

namespace {
// Runs the game shell in a hidden window for 90 frames at each of two window sizes and compares
// the last frame with a stored picture. A scripted loop starts the match at frame 10, opens the
// dialog at 30 and puts chosen cards into it at 32, so each stage has frames to settle before the
// next. The pixels and rectangles are copied out at frame 89, because the tree and the renderer
// are gone when they are compared. The sinks and the seed are global state, so the test sets them
// back once the tree is destroyed.
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/Dialog/reference/";

struct WindowCase {
    const char* name;
    Engine::Vector2i window;
};
// gtest appends this name to the test's own, so it must be unique and hold only letters, digits
// and underscores.
std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }
class NewRollDialogScreenshot : public ::testing::TestWithParam<WindowCase> {};

} // namespace

TEST_P(NewRollDialogScreenshot, FiveCardsOfFiveRaritiesMatchTheReference) {
    // SDL reads this hint when a renderer is created, so it has to come first. Software drawing
    // keeps the pixels independent of the graphics driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    // The skip returns from the test here, before any global sink or seed has been changed.
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Engine::PlatformServices::RegisterResourceFormats();
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
    Rand::SetFixedSeed(5);

    Engine::Image shot;
    Engine::Rect2 windowRect, screen;
    {
        // The inner block destroys the renderer and then the tree while the quiet sinks are still
        // set and the window still exists.
        Engine::SceneTree tree;
        ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        NewRollDialog* dialog = nullptr;
        for (int frame = 0; frame < 90; ++frame) {
            // Looked up again each frame, because the match is started only at frame 10.
            GameScene* scene = GameScene::Instance();
            if (frame == 10) {
                Game::Instance()->MainMenuScene->Hide();
                Game::StartGame(false);
            }
            if (frame == 30) {
                ASSERT_TRUE(scene && scene->GetTrain());
                // Two snipers wait for a third: the sniper card completes a merge.
                for (int i = 0; i < 2; ++i) scene->GetTrain()->Insert(-1, TrainDb::CreateCarriage("sniper"), false, false);
                // Card indices up to 4 are used at frame 32, so five cards are needed.
                GameVars::NumberOfCardsInRollDialog = 5;
                // Without a free roll the chest is paid in gold, and 1000 covers the price of 250.
                GameVars::FreeRolls = LargeNumber();
                GameVars::Banishes = 2;
                GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(250);
                GameVars::GoldCount = LargeNumber::from_int(1000);
                // As the side bar opens it: the match hears of the dialog (its pause overlays
                // stay hidden), then the world pauses.
                scene->side_bar->RollDialogOpened.Emit();
                Game::PauseGame();
                dialog = NewRollDialog::Show(nullptr, true);
                ASSERT_NE(dialog, nullptr);
            }
            // Two frames after opening, the chest has been bought and its random cards dealt, so
            // these replacements are not overwritten by the deal.
            if (frame == 32) {
                ASSERT_TRUE(dialog->Session().ChestOpened());
                CarriageDetails pity = ArmedDetails("boomerang");
                pity.PityFlag = true;
                dialog->Cards[0]->SetCarriage(ArmedDetails("sniper"));
                dialog->Cards[1]->SetCarriage(pity);
                dialog->Cards[2]->SetCarriage(ArmedDetails("mine_layer"));
                dialog->Cards[3]->SetCarriage(ArmedDetails("investment"));
                dialog->Cards[4]->SetCarriage(ArmedDetails("beam", 2));
                dialog->Cards[4]->SetCardDisabled(true);
            }
            // Frames 32 to 89 give 58 steps, nearly one second of game time, for the new cards to
            // settle before the picture is taken.
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frame == 89) {
                // Read after Draw and before Present, since SDL does not promise what the back
                // buffer holds after a present.
                ASSERT_TRUE(window.Device().ReadPixels(shot));
                windowRect = dialog->GetNode<Engine::Control>("Center/Window")->GetGlobalRect();
                screen = Game::ScreenRect();
                for (RollResultButton* card : dialog->Cards) {
                    const Engine::Rect2 r = card->GetGlobalRect();
                    EXPECT_GE(r.position.x, windowRect.position.x) << card->GetName();
                    EXPECT_LE(r.position.x + r.size.x, windowRect.position.x + windowRect.size.x) << card->GetName();
                }
                EXPECT_TRUE(dialog->Cards[0]->IsUpgrade());
                EXPECT_TRUE(dialog->Cards[2]->HasFocus() || dialog->Cards[1]->HasFocus() || dialog->Cards[0]->HasFocus());
            }
            window.Present();
        }
        // Runs while the tree that holds the dialog still exists; the other window size follows in
        // the same process.
        if (dialog) NewRollDialog::ResetForTests();
    }
    Rand::SetFixedSeed(0);
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    ASSERT_FALSE(shot.IsEmpty());
    EXPECT_GE(windowRect.position.x, screen.position.x);
    EXPECT_GE(windowRect.position.y, screen.position.y);
    EXPECT_LE(windowRect.position.x + windowRect.size.x, screen.position.x + screen.size.x) << "the dialog stays on the screen";
    EXPECT_LE(windowRect.position.y + windowRect.size.y, screen.position.y + screen.size.y) << "the dialog stays on the screen";
    // Pixels outside the dialog's window are not compared. The desktop case reads
    // roll_dialog-desktop.png and names its own picture roll_dialog-desktop-actual.png.
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "roll_dialog-" + GetParam().name + ".png", {windowRect},
                                          std::string("roll_dialog-") + GetParam().name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, NewRollDialogScreenshot,
                         ::testing::Values(WindowCase{"desktop", {1680, 900}}, WindowCase{"phone", {844, 390}}), CaseName);
