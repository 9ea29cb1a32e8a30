// The phone's chest dialog as the player sees it over a run, in the game's window at the
// desktop size and at a phone's: the menu view with the glowing chest and its price, and the
// card view with five cards (one an upgrade, one a pity find, one greyed out). Compared with
// stored references inside the dialog's window, which lies wholly on the screen. Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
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
#include "Global/Rand.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Scenes/MainMenu.h"
#include "Support/ArmedDetails.h"
#include "Support/ReferencePicture.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/MobileRollDialog.h"

namespace {
// Draws the dialog with a software renderer in a hidden window and compares one captured frame
// with a stored picture. The frame number is the script: the run starts at 10, the dialog opens at
// 30, the card case gets its fixed cards at 32, the menu case is initialised again at 88, and 89
// is read back. The platform name, the sinks and the seed are global to the process, so they are
// set before the scene tree is built and put back once it is gone. The picture and the two
// rectangles outlive the tree because the checks run last.
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/Dialog/reference/";

// The name ends up both in the test's name and in the picture's file name, and gtest accepts just
// letters, digits and underscores there. The cards flag picks the view: it is handed to Show as
// the request to open the chest at once.
struct ViewCase {
    const char* name;
    Engine::Vector2i window;
    bool cards;
};
std::string CaseName(const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; }
class MobileRollDialogScreenshot : public ::testing::TestWithParam<ViewCase> {};
} // namespace

TEST_P(MobileRollDialogScreenshot, TheViewMatchesTheReference) {
    const ViewCase c = GetParam();
    // SDL reads this hint when it creates a renderer, so it has to be set before the window opens.
    // Software drawing keeps the pixels independent of the graphics card.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    // Skipping here leaves nothing to undo, because the global settings below have not been
    // touched yet.
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", c.window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::OSTestAccess::SetName("Android");
    Engine::OS::Get().SetSink(std::make_unique<Engine::RecordingOSSink>());
    Engine::PlatformServices::RegisterResourceFormats();
    Sounds::SetSink([](const Sounds::Stream&, bool, const std::string&) {});
    Rand::SetFixedSeed(5);

    // Filled in at frame 89 and read after the tree has been destroyed, hence declared outside the
    // block.
    Engine::Image shot;
    Engine::Rect2 windowRect, screen;
    {
        // The block ends the tree's life before the sinks and the platform name are put back, so
        // nodes that are torn down still meet the test's settings.
        Engine::SceneTree tree;
        ASSERT_NE(ReferencePicture::AddGameShell(tree), nullptr);
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        Engine::WeakRef<MobileRollDialog> dialog;
        for (int frame = 0; frame < 90; ++frame) {
            // Fetched afresh in each frame, since the run that starts at frame 10 brings the scene
            // that frame 30 needs.
            GameScene* scene = GameScene::Instance();
            if (frame == 10) {
                Game::Instance()->MainMenuScene->Hide();
                Game::StartGame(false);
            }
            if (frame == 30) {
                ASSERT_TRUE(scene && scene->GetTrain());
                for (int i = 0; i < 2; ++i) scene->GetTrain()->Insert(-1, TrainDb::CreateCarriage("sniper"), false, false);
                GameVars::NumberOfCardsInRollDialog = 5;
                GameVars::FreeRolls = LargeNumber();
                GameVars::Banishes = 2;
                // A price of 250 against 1000 gold keeps the chest affordable, which the card case
                // needs in order to open it straight away.
                GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(250);
                GameVars::GoldCount = LargeNumber::from_int(1000);
                Game::PauseGame();
                dialog = MobileRollDialog::Show(nullptr, c.cards);
                ASSERT_NE(dialog.Get(), nullptr);
            }
            // The roll has filled the slots by now. Overwriting the five of them, as many as
            // NumberOfCardsInRollDialog asks for, makes the picture independent of what was
            // rolled.
            if (frame == 32 && c.cards) {
                MobileRollDialog* d = dialog.Get();
                ASSERT_TRUE(d && d->Session().ChestOpened());
                CarriageDetails pity = ArmedDetails("boomerang");
                pity.PityFlag = true;
                d->Cards[0]->SetCarriage(ArmedDetails("sniper"));
                d->Cards[1]->SetCarriage(pity);
                d->Cards[2]->SetCarriage(ArmedDetails("mine_layer"));
                d->Cards[3]->SetCarriage(ArmedDetails("investment"));
                d->Cards[4]->SetCarriage(ArmedDetails("beam", 2));
                d->Cards[4]->SetCardDisabled(true);
            }
            // The glow is caught at one point of its loop.
            if (frame == 88 && !c.cards) dialog.Get()->Initialize();
            // Stepping comes before drawing, so a change made above shows in the same frame. After
            // Initialize at frame 88 two steps, 2/60 of a second, pass before the shot.
            tree.Step(1.0 / 60);
            renderer.Draw(tree.GetRoot());
            if (frame == 89) {
                // The pixels are read before Present, because SDL does not promise the back
                // buffer's contents afterwards.
                ASSERT_TRUE(window.Device().ReadPixels(shot));
                MobileRollDialog* d = dialog.Get();
                ASSERT_NE(d, nullptr);
                windowRect = d->GetNode<Engine::Control>("Center/Window")->GetGlobalRect();
                screen = Game::ScreenRect();
                EXPECT_EQ(d->CardView->IsVisible(), c.cards);
                EXPECT_EQ(d->MenuView->IsVisible(), !c.cards);
            }
            window.Present();
        }
    }
    Rand::SetFixedSeed(0);
    Sounds::SetSink(nullptr);
    Engine::OS::Get().SetSink(nullptr);
    Engine::OSTestAccess::Reset();
    ASSERT_FALSE(shot.IsEmpty());
    EXPECT_GE(windowRect.position.x, screen.position.x);
    EXPECT_GE(windowRect.position.y, screen.position.y);
    EXPECT_LE(windowRect.position.x + windowRect.size.x, screen.position.x + screen.size.x) << "the dialog stays on the screen";
    EXPECT_LE(windowRect.position.y + windowRect.size.y, screen.position.y + screen.size.y) << "the dialog stays on the screen";
    // Just the dialog's rectangle is compared, so the run behind it may differ. The bounds checks
    // above come first because a window partly off the screen would have no pixels to compare
    // there.
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + "mobile_roll_dialog-" + c.name + ".png", {windowRect},
                                          std::string("mobile_roll_dialog-") + c.name + "-actual.png");
}

// Two views at two sizes give four pictures; the second case, for example, is compared with
// mobile_roll_dialog-menu_phone.png.
INSTANTIATE_TEST_SUITE_P(Views, MobileRollDialogScreenshot,
                         ::testing::Values(ViewCase{"menu_desktop", {1680, 900}, false}, ViewCase{"menu_phone", {844, 390}, false},
                                           ViewCase{"cards_desktop", {1680, 900}, true}, ViewCase{"cards_phone", {844, 390}, true}),
                         CaseName);
