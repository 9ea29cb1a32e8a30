// The screen harness itself: the profile it prepares is the one the game loads, and its input,
// time and read-back reach the shell as the screen tests rely on.
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Files/FilePaths.h"
#include "Engine/UI/Button.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/CheatMenu.h"
#include "UI/Dialog/YesNoPrompt.h"

TEST_F(ScreenHarness, PreparedProfileIsWhatTheGameLoads) {
    UseProfile([](MetaData& meta) {
        meta.SetEXP(1000);
        meta.SetTickets(77);
    });
    ASSERT_TRUE(std::filesystem::exists(Engine::FilePaths::UserDir() / "save" / "meta.sav"));
    Global::Meta().SetTickets(0); // the game reads it back from the file
    ASSERT_NE(Boot(), nullptr);
    EXPECT_GE(Global::Meta().GetTickets(), 77) << "plus the ticket rewards of the level's unlocks";
    EXPECT_EQ(Global::Meta().GetEXP(), 1000);
}

TEST_F(ScreenHarness, InputTimeAndReadBackReachTheShell) {
    ASSERT_NE(Boot(), nullptr);
    ASSERT_NE(ToastRunner::Instance(), nullptr);
    ToastRunner::Show("Saved.", 1000);
    EXPECT_EQ(Toasts().size(), 1u);
    SetTimeScale(3.0);
    RunFor(2.0); // real time: the toast's second has passed whatever the speed
    EXPECT_TRUE(Toasts().empty());

    YesNoPrompt* prompt = YesNoPrompt::Prompt("Quit?", YesNoPrompt::AnswerCallback{});
    ASSERT_NE(prompt, nullptr);
    Frames(2);
    EXPECT_NE(Focus(), nullptr) << "the prompt took the focus";
    EXPECT_TRUE(Action("ui_cancel"));
    EXPECT_TRUE(handled);
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_GT(log->Count("[INF][Game]: Game starting..."), 0);
    EXPECT_TRUE(os->alerts.empty());
}

TEST_F(ScreenHarness, ALayoutOpensOnTheMainCanvas) {
    ASSERT_NE(Boot(), nullptr);
    auto* menu = dynamic_cast<CheatMenu*>(ShowOnMainCanvas(CheatMenu::LayoutPath));
    ASSERT_NE(menu, nullptr);
    Frames(2);
    EXPECT_EQ(Focus(), menu->CloseButton);
    EXPECT_EQ(CountSound(Sounds::CheatMenuOpened), 1);
}
