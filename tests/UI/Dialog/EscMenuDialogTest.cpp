// The older pause window over a real match: its own modal background, the options window in
// front of it, and the two exits: to the menu through the cash-out, and to the desktop with the
// run recorded and its save erased before the quit.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Canvas/CanvasItem.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Game.h"
#include "Global/MetaData.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/EscMenuDialog.h"
#include "UI/Dialog/GameOverDialog.h"
#include "UI/Dialog/OptionsDialog.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

// Searches depth first, a parent before its children, and returns the first visible T, or null for
// a null root. A hidden T is passed over, but its children are still searched, so a closed dialog
// that lingers in the tree does not hide an open one.
template <class T>
T* Find(Engine::Node* root) {
    if (!root) return nullptr;
    if (auto* hit = dynamic_cast<T*>(root); hit && hit->IsVisible()) return hit;
    for (Engine::Node* child : root->GetChildren())
        if (T* hit = Find<T>(child)) return hit;
    return nullptr;
}

class EscMenuDialogTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use scene without
    // checking it.
    void SetUp() override {
        match = std::make_unique<MatchHarness>();
        match->StartRun();
        match->BuyFirstChest();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        // The match goes first and the flag is cleared after it. IsDialogOpen is static and
        // outlives the harness, so a test that ends with the window open would otherwise pass it
        // on to the next test.
        match.reset();
        Game::IsDialogOpen = false;
    }
    // The callback adds to finished, which lets the tests tell an exit that reports back from one
    // that does not. One step passes before the window is handed out, and the result can be null,
    // so callers assert it.
    EscMenuDialog* Open() {
        EscMenuDialog::Show([this] { ++finished; });
        match->Step();
        return EscMenuDialog::Current();
    }
    bool BackgroundShown() const {
        Game* game = Game::Instance();
        return game && game->ModalBackground && game->ModalBackground->IsVisible();
    }
    Engine::Control* Focus() { return Engine::Gui::Of(match->Tree()).GetFocusOwner(); }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    int finished = 0;
};

TEST_F(EscMenuDialogTest, TheWindowShowsTheBackgroundWhileItShowsAndResumeEndsIt) {
    EscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(BackgroundShown());
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_EQ(Focus(), menu->ResumeButton);
    // The emit below takes effect at once: background, pause, flag and callback are checked
    // without a step. The window itself goes during the next step, after which menu dangles and
    // just this weak reference may be asked.
    Engine::WeakRef<EscMenuDialog> ref(menu);
    menu->ResumeButton->Pressed.Emit();
    EXPECT_FALSE(BackgroundShown());
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_EQ(finished, 1);
    match->Step();
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(EscMenuDialogTest, OptionsLeavesTheBackgroundAloneAndTheWindowComesBackOnResume) {
    EscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->OptionsButton->Pressed.Emit();
    match->Step(2);
    OptionsDialog* options = Find<OptionsDialog>(match->Tree().GetRoot());
    ASSERT_NE(options, nullptr);
    // Were this on, the options would switch the shared background themselves, and closing them
    // could take it away from the pause window that still needs it.
    EXPECT_FALSE(options->ToggleModalBackgroundVisibility);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(BackgroundShown()) << "the window's background stays behind the options";
    EXPECT_EQ(finished, 0);
    options->RequestClose();
    match->Step(2);
    // The pointers are compared because the same window must return, not a new one that has lost
    // its callback.
    ASSERT_EQ(EscMenuDialog::Current(), menu);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(BackgroundShown());
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_EQ(Focus(), menu->ResumeButton);
    menu->ResumeButton->Pressed.Emit();
    EXPECT_EQ(finished, 1);
}

TEST_F(EscMenuDialogTest, ExitToDesktopRecordsTheRunAndLeavesNoSaveToContinueBeforeItQuits) {
    match->RunFor(3.0);
    // A save is written first, since the check below that none exists would prove nothing without
    // one.
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    EscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->ExitToDesktopButton->Pressed.Emit();
    YesNoPrompt* prompt = Find<YesNoPrompt>(match->Tree().GetRoot());
    ASSERT_NE(prompt, nullptr);
    prompt->Answer(true);
    EXPECT_TRUE(menu->Quitting);
    EXPECT_TRUE(scene->stats.SessionRecorded) << "recorded once, here";
    EXPECT_FALSE(GameSaveFile::Exists()) << "nothing left to continue and record again";
    // The harness records the quit code instead of ending the process; the optional is asserted
    // before it is read.
    ASSERT_TRUE(match->Os().quitCode.has_value());
    EXPECT_EQ(*match->Os().quitCode, 0);
    EXPECT_EQ(finished, 0) << "a quitting menu calls nobody back";
    EXPECT_FALSE(BackgroundShown());
    EXPECT_FALSE(Game::IsDialogOpen);
}

TEST_F(EscMenuDialogTest, ExitToMenuCashesTheRunOutAtTheNextStepAndNoReopensTheWindow) {
    // The value 2 marks this run, and it must turn up in the result screen's records at the end.
    scene->stats.TicketsEarned = 2;
    EscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->ExitToMenuButton->Pressed.Emit();
    YesNoPrompt* prompt = Find<YesNoPrompt>(match->Tree().GetRoot());
    ASSERT_NE(prompt, nullptr);
    prompt->Answer(false);
    match->Step();
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Focus(), menu->ResumeButton);

    menu->ExitToMenuButton->Pressed.Emit();
    // The prompt is looked up again, because the pointer from the first question belongs to a
    // window already answered.
    prompt = Find<YesNoPrompt>(match->Tree().GetRoot());
    ASSERT_NE(prompt, nullptr);
    prompt->Answer(true);
    // Yes does not open the result screen inside the button's call; it appears during the step
    // that follows.
    EXPECT_EQ(GameOverDialog::Current(), nullptr);
    match->Step();
    ASSERT_NE(GameOverDialog::Current(), nullptr);
    EXPECT_EQ(GameOverDialog::Current()->Records.TicketsEarned, 2);
    EXPECT_EQ(finished, 0);
}

} // namespace
