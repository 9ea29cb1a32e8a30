// The pause menu over a paused run and the cash-out question with its EXP and tickets, as the
// player sees them in the game's window at the desktop size and at a phone's. Compared with the
// stored references inside the menu's panel and the question's panel (the field behind them
// changes in its own work). Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again
// (only on purpose).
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
#include "Engine/UI/Control.h"
#include "Game.h"
#include "Global/MetaData.h"
#include "Global/MetaDataTestAccess.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Dialog/ConfirmCashOutPrompt.h"
#include "UI/Dialog/NewEscMenuDialog.h"
#include "UI/Scenes/UnlockDisplay.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class NewEscMenuDialogScreenshot : public ::testing::TestWithParam<ScreenCase> {};

} // namespace

TEST_P(NewEscMenuDialogScreenshot, TheMenuAndTheCashOutQuestionMatchTheReferences) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", GetParam().window) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::PlatformServices::RegisterResourceFormats();
    Engine::ControllerGlyphs::Get().Reset();
    if (GetParam().phone) Engine::OSTestAccess::SetName("Android");
    const std::string size = GetParam().name;
    Engine::Image menuShot, promptShot;
    std::vector<Engine::Rect2> menuRects, promptRects;
    {
        // Nothing waiting to be unlocked over the run.
        MetaDataTestAccess::SetPending(Global::Meta(), {});
        MatchHarness match;
        MetaDataTestAccess::SetPending(Global::Meta(), {});
        match.StartRun();
        match.BuyFirstChest();
        GameScene* scene = match.Scene();
        ASSERT_NE(scene, nullptr);
        // A card the phone's profile earned on the way is not this picture's business.
        if (UnlockDisplay* unlocks = UnlockDisplay::Current()) unlocks->QueueFree();
        match.Step();
        Global::Meta().Level = 10;
        // 12,500 EXP and 1,234 tickets.
        scene->stats.WeakKills = 12500000;
        scene->stats.TicketsEarned = 1234;
        NewEscMenuDialog* menu = NewEscMenuDialog::Show();
        ASSERT_NE(menu, nullptr);
        menuShot = ReferencePicture::ShootMatch(match, window, 20);
        auto* panel = menu->GetNode<Engine::Control>("Center/Panel");
        ASSERT_NE(panel, nullptr);
        menuRects = {panel->GetGlobalRect()};
        for (Engine::Button* b : menu->Entries())
            if (b && b->IsVisible()) {
                EXPECT_TRUE(panel->GetGlobalRect().Encloses(b->GetGlobalRect()));
            }

        menu->CashOutAndQuitGameButton->Pressed.Emit();
        match.Step();
        ConfirmCashOutPrompt* prompt = ConfirmCashOutPrompt::Current();
        ASSERT_NE(prompt, nullptr);
        promptShot = ReferencePicture::ShootMatch(match, window, 20);
        auto* question = prompt->GetNode<Engine::Control>("Center/Panel");
        ASSERT_NE(question, nullptr);
        promptRects = {question->GetGlobalRect()};
        for (const auto* rects : {&menuRects, &promptRects})
            for (const Engine::Rect2& r : *rects) EXPECT_TRUE(Game::ScreenRect().Encloses(r)) << "on the screen";
        prompt->Answer(false);
        match.Step(2);
        menu->Close();
        match.Step();
        Game::UnpauseGame();
    }
    Engine::OSTestAccess::Reset();
    Engine::ControllerGlyphs::Get().Reset();
    ASSERT_FALSE(menuShot.IsEmpty());
    ASSERT_FALSE(promptShot.IsEmpty());
    ReferencePicture::ExpectMatchesInside(menuShot, ReferenceDir + "pause_menu-" + size + ".png", menuRects,
                                          "pause_menu-" + size + "-actual.png");
    ReferencePicture::ExpectMatchesInside(promptShot, ReferenceDir + "cash_out_prompt-" + size + ".png", promptRects,
                                          "cash_out_prompt-" + size + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewEscMenuDialogScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
